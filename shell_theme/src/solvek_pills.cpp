#include "solvek_pills.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "solvek_colors.h"
#include "solvek_shadow_layer.h"
#include "solvek_shell_theme.h"

namespace tamrel {

namespace {

constexpr qreal kRadius = 6;
constexpr qreal kBorderWidth = 0.5;
const SolvekBoxShadow kShadow{QColor::fromRgba(0x18000000), QPointF(0, 4), 8};

constexpr qreal kPillPaddingX = 10;
constexpr qreal kPillPaddingY = 5;
constexpr qreal kFactPaddingX = 10;
constexpr qreal kFactPaddingY = 7;
constexpr qreal kFactGap = 2;

SolvekTextStyle pillStyle(const QWidget* context) {
    return solvekThemeOrDefault(context).textTheme[SolvekTextRole::bodySmall].withWeight(700);
}

SolvekTextStyle captionStyle(const QWidget* context) {
    return solvekThemeOrDefault(context)
        .textTheme[SolvekTextRole::labelSmall]
        .withWeight(700)
        .withLetterSpacing(0.25);
}

SolvekTextStyle valueStyle(const QWidget* context) {
    return solvekThemeOrDefault(context).textTheme[SolvekTextRole::bodyMedium].withWeight(600);
}

// The primary container of the widget's theme, else the primary colour of its palette.
QColor primaryContainer(const QWidget* context) {
    if (const SolvekThemeData* theme = solvekThemeOf(context)) {
        return theme->colorScheme.primaryContainer;
    }
    return context->palette().color(QPalette::Highlight);
}

void paintBody(QPainter& painter, const QRectF& rect, const QGradient& gradient,
               const QColor& border) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, kRadius, kRadius);
    const qreal inset = kBorderWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, kBorderWidth));
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), kRadius - inset,
                            kRadius - inset);
}

// Draws one line of text in its line box: the style's line height, text centred in it.
void drawLine(QPainter& painter, const SolvekTextStyle& style, const QColor& color,
              const QPointF& topLeft, qreal width, const QString& text) {
    painter.setFont(style.font());
    painter.setPen(color);
    painter.drawText(QRectF(topLeft, QSizeF(width, style.lineHeight())),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

int ceilInt(qreal value) {
    return static_cast<int>(std::ceil(value));
}

// What a pill's picture depends on besides its size and texts.
// The shadow falls past the pill's bounds, so it is drawn around the pill rather than by it.
void castShadow(QWidget* pill) {
    SolvekShadowLayer::attach(pill, kRadius, [] { return std::optional(kShadow); });
}

QString themeKey(const QWidget* widget) {
    return QStringLiteral("%1|%2|")
        .arg(tokensHash(solvekShellTokens(widget)))
        .arg(reinterpret_cast<quintptr>(&solvekThemeOrDefault(widget)));
}

}  // namespace

SolvekPill::SolvekPill(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    castShadow(this);
}

void SolvekPill::setLabel(const QString& label) {
    label_ = label;
    updateGeometry();
    update();
}

QSize SolvekPill::sizeHint() const {
    const SolvekTextStyle style = pillStyle(this);
    const qreal width = QFontMetricsF(style.font()).horizontalAdvance(label_);
    return QSize(ceilInt(width + 2 * kPillPaddingX),
                 ceilInt(style.lineHeight() + 2 * kPillPaddingY));
}

void SolvekPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0),
                      picture_.get(themeKey(this) + label_, size(), devicePixelRatioF(),
                                   [this](QPainter& p) { paintPill(p); }));
}

void SolvekPill::paintPill(QPainter& painter) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const QRectF r = QRectF(rect());
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, tokens.pillStart);
    gradient.setColorAt(1.0, tokens.pillEnd);
    paintBody(painter, r, gradient, QColor::fromRgba(0x22FFFFFF));
    const SolvekTextStyle style = pillStyle(this);
    drawLine(painter, style, resolveReadableForegroundColor(tokens.pillEnd),
             QPointF(kPillPaddingX, (r.height() - style.lineHeight()) / 2),
             r.width() - 2 * kPillPaddingX, label_);
}

SolvekFactPill::SolvekFactPill(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), label_(label), value_(value) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    castShadow(this);
}

QString SolvekFactPill::caption() const {
    return label_.toUpper();
}

QSize SolvekFactPill::sizeHint() const {
    const SolvekTextStyle caption = captionStyle(this);
    const SolvekTextStyle value = valueStyle(this);
    const qreal width = std::max(QFontMetricsF(caption.font()).horizontalAdvance(this->caption()),
                                 QFontMetricsF(value.font()).horizontalAdvance(value_));
    return QSize(ceilInt(width + 2 * kFactPaddingX),
                 ceilInt(2 * kFactPaddingY + caption.lineHeight() + kFactGap + value.lineHeight()));
}

void SolvekFactPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString texts = label_ + QChar(0) + value_;
    painter.drawImage(QPointF(0, 0),
                      picture_.get(themeKey(this) + texts, size(), devicePixelRatioF(),
                                   [this](QPainter& p) { paintPill(p); }));
}

void SolvekFactPill::paintPill(QPainter& painter) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const QRectF r = QRectF(rect());
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, tokens.pillStart);
    gradient.setColorAt(0.62, tokens.pillEnd);
    gradient.setColorAt(1.0, withOpacity(primaryContainer(this), 0.72));
    paintBody(painter, r, gradient, withOpacity(QColor(Qt::white), 0.10));

    const QColor readable = resolveReadableForegroundColor(tokens.pillEnd);
    const SolvekTextStyle caption = captionStyle(this);
    const SolvekTextStyle value = valueStyle(this);
    const qreal width = r.width() - 2 * kFactPaddingX;
    drawLine(painter, caption, withOpacity(readable, 0.74), QPointF(kFactPaddingX, kFactPaddingY),
             width, this->caption());
    drawLine(painter, value, readable,
             QPointF(kFactPaddingX, kFactPaddingY + caption.lineHeight() + kFactGap), width,
             value_);
}

}  // namespace tamrel
