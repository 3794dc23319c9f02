#include "ui/widgets/workbench_blocks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "solvek_colors.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"

namespace tamrel::ui {

namespace {

constexpr int kNoteIconSize = 18;
constexpr qreal kNoteRadius = 14;
// Note boxes show the plate colour, toned down so the glass under them still reads.
constexpr qreal kNoteFillOpacity = 0.62;

const SolvekTextTheme& textTheme(const QWidget* context) {
    return solvekThemeOrDefault(context).textTheme;
}

}  // namespace

void applyTextStyle(QLabel* label, const SolvekTextStyle& style, const QColor& color) {
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : style.color);
    label->setPalette(palette);
}

QLabel* styledLabel(const QString& text, SolvekTextRole role, const QColor& color,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    applyTextStyle(label, textTheme(parent)[role], color);
    return label;
}

void setActionEnabled(QWidget* control, bool enabled) {
    constexpr char kParkedFocus[] = "tamrelParkedFocus";
    if (!enabled && control->hasFocus()) {
        control->setProperty(kParkedFocus, true);
        control->clearFocus();
    }
    control->setEnabled(enabled);
    if (enabled && control->property(kParkedFocus).toBool()) {
        control->setProperty(kParkedFocus, false);
        if (QApplication::focusWidget() == nullptr && control->isVisible()) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
}

QPushButton* makeButton(SolvekIconKind icon, const QString& text, SolvekLiquidButtonVariant variant,
                        QWidget* parent) {
    auto* button = new QPushButton(solvekIcon(icon), text, parent);
    setSolvekButtonVariant(button, variant);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

GlassPanel::GlassPanel(QWidget* child, bool compact, QWidget* parent)
    : SolvekGlassPanel(child, QMarginsF(18, 18, 18, 18), compact ? kCompactRadius : kWideRadius,
                       parent) {}

void GlassPanel::setCompact(bool compact) {
    setBorderRadius(compact ? kCompactRadius : kWideRadius);
}

WrappingText::WrappingText(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingText::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
}

void WrappingText::setStyle(const SolvekTextStyle& style, const QColor& color) {
    setFont(style.font());
    color_ = color;
    updateGeometry();
    update();
}

qreal WrappingText::lay(QTextLayout& layout, qreal width) const {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int WrappingText::heightForWidth(int width) const {
    QTextLayout layout(text_);
    return static_cast<int>(std::ceil(lay(layout, width)));
}

QSize WrappingText::sizeHint() const {
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)));
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize WrappingText::minimumSizeHint() const {
    return QSize(QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).height());
}

void WrappingText::paintEvent(QPaintEvent*) {
    QTextLayout layout(text_);
    lay(layout, width());
    QPainter painter(this);
    painter.setPen(color_);
    layout.draw(&painter, QPointF(0, 0));
}

StatusNote::StatusNote(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), label_(new WrappingText(this)) {
    const SolvekShellTokens& tokens = solvekShellTokens(parent);
    icon_->setPixmap(solvekIcon(SolvekIconKind::info, tokens.textMuted)
                         .pixmap(QSize(kNoteIconSize, kNoteIconSize), devicePixelRatioF()));
    icon_->setFixedSize(kNoteIconSize, kNoteIconSize);
    label_->setStyle(textTheme(parent)[SolvekTextRole::bodyMedium], tokens.textPrimary);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(icon_, 0, Qt::AlignTop);
    layout->addWidget(label_, 1);
    setCompact(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void StatusNote::setText(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
}

QString StatusNote::text() const {
    return label_->text();
}

void StatusNote::setCompact(bool compact) {
    const int padding = compact ? 12 : 14;
    layout()->setContentsMargins(padding, padding, padding, padding);
}

void StatusNote::paintEvent(QPaintEvent*) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(tokens.plateFill, kNoteFillOpacity));
    painter.setPen(QPen(tokens.hairline, 1.0));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kNoteRadius - 0.5,
                            kNoteRadius - 0.5);
}

SectionTitle::SectionTitle(const QString& title, const QString& subtitle, bool compact,
                           QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), subtitle_(new QLabel(subtitle, this)) {
    subtitle_->setWordWrap(true);
    title_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    setCompact(compact);
}

void SectionTitle::setCompact(bool compact) {
    const SolvekTextTheme& theme = textTheme(this);
    SolvekTextStyle headline =
        theme[compact ? SolvekTextRole::titleLarge : SolvekTextRole::headlineSmall];
    applyTextStyle(title_, headline.withWeight(700));
    applyTextStyle(subtitle_, theme[SolvekTextRole::bodyMedium], solvekShellTokens(this).textMuted);
}

SettingsField::SettingsField(TextFieldController* controller, const QString& label,
                             KeyboardType keyboard, bool masked, QWidget* parent)
    : SolvekTextField({label, {}}, parent) {
    setMasked(masked);
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (keyboard == KeyboardType::email) {
        hints |= Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    }
    if (masked) {
        // No predictions or substitutions: they would change what the user typed.
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                 Qt::ImhHiddenText;
    }
    lineEdit()->setInputMethodHints(hints);
    // The line edit takes the focus, so it carries the name that a screen reader reads.
    lineEdit()->setAccessibleName(label);
    if (controller == nullptr) {
        return;
    }
    setText(controller->text());
    // Each side writes the other only when the texts differ, so the two never ping-pong and the
    // cursor stays where the user left it.
    connect(lineEdit(), &QLineEdit::textChanged, controller,
            [controller](const QString& text) { controller->setText(text); });
    connect(controller, &TextFieldController::textChanged, this, [this](const QString& text) {
        if (this->text() != text) {
            setText(text);
        }
    });
}

ProgressSpinner::ProgressSpinner(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter), timer_(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Working"));
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

QSize ProgressSpinner::sizeHint() const {
    return QSize(diameter_, diameter_);
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const qreal stroke = std::max(2.0, diameter_ / 9.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(tokens.textMuted, 0.25), stroke));
    painter.drawEllipse(ring);
    QPen arc(tokens.textPrimary, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    painter.drawArc(ring, -angle_ * 16, 100 * 16);
}

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == fullText_ && !this->text().isEmpty()) {
        return;
    }
    fullText_ = text;
    setAccessibleName(text);
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().height());
}

QSize ElidedLabel::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(fullText_), fontMetrics().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, width());
    if (shown != text()) {
        setText(shown);
    }
}

WrapLayout::WrapLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    while (!items_.isEmpty()) {
        delete items_.takeFirst();
    }
}

void WrapLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

QSize WrapLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? gap_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height);
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + gap_;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y();
}

}  // namespace tamrel::ui
