#include "solvek_select_field.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "solvek_icons.h"
#include "solvek_shell_style.h"

namespace tamrel {

namespace {

constexpr qreal kArrowSize = 24;

}  // namespace

SolvekSelectFieldBase::SolvekSelectFieldBase(QStringList labels, int currentIndex,
                                             SolvekInputDecoration decoration, qreal menuSize,
                                             QWidget* parent)
    : QWidget(parent),
      labels_(std::move(labels)),
      current_(currentIndex),
      decoration_(std::move(decoration)),
      menuSize_(menuSize) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SolvekSelectFieldBase::currentLabel() const {
    return current_ >= 0 && current_ < labels_.size() ? labels_[current_] : QString();
}

SolvekStates SolvekSelectFieldBase::currentStates() const {
    SolvekStates states;
    if (!isEnabled()) {
        states |= SolvekState::disabled;
    }
    if (underMouse()) {
        states |= SolvekState::hovered;
    }
    if (hasFocus() || menu_ != nullptr) {
        states |= SolvekState::focused;
    }
    return states;
}

QSize SolvekSelectFieldBase::sizeHint() const {
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    const SolvekInputLook& look = theme.input;
    const QFontMetricsF metrics(theme.dropdownText.font());
    qreal widest = QFontMetricsF(look.labelStyle.font()).horizontalAdvance(decoration_.labelText);
    for (const QString& label : labels_) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    const qreal line = std::max(theme.dropdownText.lineHeight(), kArrowSize);
    return QSize(static_cast<int>(std::ceil(look.contentPadding.left() + widest + kArrowSize +
                                            look.contentPadding.right())),
                 static_cast<int>(std::ceil(SolvekInputGeometry::heightFor(look, line))));
}

QSize SolvekSelectFieldBase::minimumSizeHint() const {
    return QSize(96, sizeHint().height());
}

void SolvekSelectFieldBase::paintEvent(QPaintEvent*) {
    const SolvekStates states = currentStates();
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|")
                            .arg(static_cast<int>(states))
                            .arg(tokensHash(solvekShellTokens(this)))
                            .arg(reinterpret_cast<quintptr>(&solvekThemeOrDefault(this)))
                            .arg(current_)
                            .arg(QGuiApplication::isRightToLeft()) +
                        decoration_.labelText + QChar(0) + currentLabel();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_.get(key, size(), devicePixelRatioF(),
                                                  [&](QPainter& p) { paintField(p, states); }));
}

void SolvekSelectFieldBase::paintField(QPainter& painter, SolvekStates states) {
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const SolvekInputGeometry geometry = SolvekInputGeometry::of(QRectF(rect()), theme.input);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInputDecoration(painter, geometry, theme.input, states, decoration_.labelText,
                         current_ >= 0);

    // The arrow ends the field: on the left in a right-to-left language.
    const bool rightToLeft = QGuiApplication::isRightToLeft();
    const QRectF content = geometry.content;
    const QRectF arrow(rightToLeft ? content.left() : content.right() - kArrowSize,
                       content.center().y() - kArrowSize / 2, kArrowSize, kArrowSize);
    paintSolvekIcon(painter, arrow, SolvekIconKind::arrowDropDown, tokens.textMuted);

    if (current_ >= 0) {
        const QFont font = theme.dropdownText.font();
        const QRectF text = rightToLeft ? QRectF(arrow.right(), content.top(),
                                                 content.right() - arrow.right(), content.height())
                                        : QRectF(content.left(), content.top(),
                                                 arrow.left() - content.left(), content.height());
        painter.setFont(font);
        painter.setPen(tokens.textPrimary);
        const int side = static_cast<int>(Qt::AlignAbsolute | Qt::AlignVCenter |
                                          (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        painter.drawText(
            text, side | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(currentLabel(), Qt::ElideRight, text.width()));
    }
}

void SolvekSelectFieldBase::openMenu() {
    if (menu_ != nullptr || labels_.isEmpty()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    setSolvekDropdownMenu(menu);
    for (int i = 0; i < labels_.size(); ++i) {
        QAction* action = menu->addAction(labels_[i]);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    const int width = menuSize_ > 0 ? static_cast<int>(std::lround(menuSize_)) : this->width();
    // The width is the body's; the menu adds the room its shadow takes.
    menu->ensurePolished();
    const QMargins shadow = menu->contentsMargins();
    menu->setFixedWidth(width + shadow.left() + shadow.right());
    connect(menu, &QMenu::aboutToHide, this, [this] { update(); });
    menu_ = menu;
    if (current_ >= 0) {
        menu->setActiveAction(menu->actions().at(current_));
    }
    const SolvekInputGeometry geometry =
        SolvekInputGeometry::of(QRectF(rect()), solvekThemeOrDefault(this).input);
    menu->popup(mapToGlobal(QPoint(0, static_cast<int>(std::ceil(geometry.box.bottom())))));
    update();
}

void SolvekSelectFieldBase::choose(int index) {
    current_ = index;
    update();
    entryChosen(index);
}

void SolvekSelectFieldBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        openMenu();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SolvekSelectFieldBase::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            openMenu();
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace tamrel
