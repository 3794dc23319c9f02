#include "ui/widgets/wrapping_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tamrel::ui {

namespace {

// Widths remembered before the oldest are let go; a window resized by dragging asks many.
constexpr qsizetype kRememberedHeights = 32;

}  // namespace

WrappingText::WrappingText(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingText::~WrappingText() = default;

void WrappingText::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    forgetLayout();
    updateGeometry();
    update();
}

void WrappingText::setStyle(const SolvekTextStyle& style, const QColor& color) {
    // A new font arrives as a FontChange, which lets the layout go.
    setFont(style.font());
    color_ = color;
    updateGeometry();
    update();
}

void WrappingText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        forgetLayout();
        update();
    }
    QWidget::changeEvent(event);
}

void WrappingText::forgetLayout() {
    layout_.reset();
    layoutWidth_ = -1;
    heights_.clear();
    naturalWidth_.reset();
    layoutCount_ = 0;
}

const QTextLayout& WrappingText::laidOutAt(int width) const {
    if (layout_ && layoutWidth_ == width) {
        return *layout_;
    }
    layout_ = std::make_unique<QTextLayout>(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph reads in its own direction (an English sentence from the service stays left
    // to right), lined up on the side the window's language starts from.
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute
                                                             : Qt::AlignLeft | Qt::AlignAbsolute);
    layout_->setTextOption(option);
    layout_->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_->endLayout();
    layoutWidth_ = width;
    ++layoutCount_;
    if (heights_.size() >= kRememberedHeights) {
        heights_.clear();
    }
    heights_.insert(width, static_cast<int>(std::ceil(y)));
    return *layout_;
}

int WrappingText::heightForWidth(int width) const {
    if (const auto known = heights_.constFind(width); known != heights_.constEnd()) {
        return *known;
    }
    laidOutAt(width);
    return heights_.value(width);
}

QSize WrappingText::sizeHint() const {
    if (!naturalWidth_) {
        naturalWidth_ = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)));
    }
    return QSize(*naturalWidth_, heightForWidth(std::max(*naturalWidth_, 1)));
}

QSize WrappingText::minimumSizeHint() const {
    return QSize(QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).height());
}

void WrappingText::paintEvent(QPaintEvent* event) {
    const QTextLayout& layout = laidOutAt(width());
    QPainter painter(this);
    painter.setPen(color_);
    // Only the lines in the part being drawn.
    layout.draw(&painter, QPointF(0, 0), {}, event->rect());
}

}  // namespace tamrel::ui
