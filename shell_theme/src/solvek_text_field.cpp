#include "solvek_text_field.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace tamrel {

namespace {

const SolvekTextStyle& inputTextStyle(const QWidget* context) {
    return solvekThemeOrDefault(context).textTheme[SolvekTextRole::bodyLarge];
}

}  // namespace

SolvekTextField::SolvekTextField(SolvekInputDecoration decoration, QWidget* parent)
    : QWidget(parent), decoration_(std::move(decoration)), edit_(new QLineEdit(this)) {
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(edit_);
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

QString SolvekTextField::text() const {
    return edit_->text();
}

void SolvekTextField::setText(const QString& text) {
    edit_->setText(text);
}

void SolvekTextField::setMasked(bool masked) {
    edit_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

bool SolvekTextField::isMasked() const {
    return edit_->echoMode() == QLineEdit::Password;
}

void SolvekTextField::setDecoration(SolvekInputDecoration decoration) {
    decoration_ = std::move(decoration);
    refresh();
}

bool SolvekTextField::isLabelFloating() const {
    return edit_->hasFocus() || !edit_->text().isEmpty();
}

SolvekStates SolvekTextField::currentStates() const {
    SolvekStates states;
    if (!isEnabled()) {
        states |= SolvekState::disabled;
    }
    if (underMouse()) {
        states |= SolvekState::hovered;
    }
    if (edit_->hasFocus()) {
        states |= SolvekState::focused;
    }
    return states;
}

QSize SolvekTextField::sizeHint() const {
    const SolvekInputLook& look = solvekThemeOrDefault(this).input;
    const qreal height = SolvekInputGeometry::heightFor(look, inputTextStyle(this).lineHeight());
    return QSize(240, static_cast<int>(std::ceil(height)));
}

QSize SolvekTextField::minimumSizeHint() const {
    return QSize(80, sizeHint().height());
}

void SolvekTextField::refresh() {
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    edit_->setFont(inputTextStyle(this).font());
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::PlaceholderText, theme.input.hintStyle.color);
    edit_->setPalette(palette);
    // The hint would sit on top of a resting label, so it shows only once the label has floated.
    edit_->setPlaceholderText(
        isLabelFloating() || decoration_.labelText.isEmpty() ? decoration_.hintText : QString());
    update();
}

void SolvekTextField::paintEvent(QPaintEvent*) {
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    const SolvekStates states = currentStates();
    const bool floating = isLabelFloating();
    const QString key = QStringLiteral("%1|%2|%3|%4|")
                            .arg(static_cast<int>(states))
                            .arg(floating)
                            .arg(reinterpret_cast<quintptr>(&theme))
                            .arg(QGuiApplication::isRightToLeft()) +
                        decoration_.labelText;
    QPainter painter(this);
    painter.drawImage(
        QPointF(0, 0), picture_.get(key, size(), devicePixelRatioF(), [&](QPainter& p) {
            paintInputDecoration(p, SolvekInputGeometry::of(QRectF(rect()), theme.input),
                                 theme.input, states, decoration_.labelText, floating);
        }));
}

void SolvekTextField::resizeEvent(QResizeEvent* event) {
    const SolvekInputLook& look = solvekThemeOrDefault(this).input;
    const SolvekInputGeometry geometry = SolvekInputGeometry::of(QRectF(rect()), look);
    // The editor keeps a 2-pixel margin of its own on each side.
    const QRectF content = geometry.content.adjusted(-2, 0, 2, 0);
    edit_->setGeometry(content.toAlignedRect());
    QWidget::resizeEvent(event);
}

void SolvekTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

bool SolvekTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tamrel
