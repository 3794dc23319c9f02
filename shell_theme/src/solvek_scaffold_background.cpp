#include "solvek_scaffold_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <cmath>

#include "solvek_blur.h"

namespace tamrel {

namespace {

// A soft radial light spot over the whole area. The centre is in the unit square of the area
// ((−1, −1) top left, (1, 1) bottom right); the radius is a fraction of the shorter side.
struct MeshLayer {
    QPointF center;
    qreal radius;
    QColor innerColor;
    QColor middleColor;

    void paint(QPainter& painter, const QRectF& rect) const {
        const QPointF origin(rect.center().x() + center.x() * rect.width() / 2,
                             rect.center().y() + center.y() * rect.height() / 2);
        QRadialGradient gradient(origin, radius * std::min(rect.width(), rect.height()));
        gradient.setColorAt(0.0, innerColor);
        gradient.setColorAt(0.5, middleColor);
        gradient.setColorAt(0.95, Qt::transparent);
        gradient.setColorAt(1.0, Qt::transparent);
        painter.fillRect(rect, gradient);
    }
};

const MeshLayer kLayers[] = {
    {QPointF(-0.75, -0.65), 1.5, QColor::fromRgba(0x16446088), QColor::fromRgba(0x08446088)},
    {QPointF(0.85, 1.0), 1.55, QColor::fromRgba(0x12425068), QColor::fromRgba(0x06425068)},
};

// The background holds no detail finer than its light spots, so it is kept at a quarter of the
// window's resolution (1/16 of the memory) and drawn smoothly scaled.
constexpr int kBackgroundReduction = 4;

}  // namespace

void paintScaffoldBackground(QPainter& painter, const QRectF& rect,
                             const SolvekShellTokens& tokens) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, tokens.backgroundStart);
    gradient.setColorAt(1.0, tokens.backgroundEnd);
    painter.fillRect(rect, gradient);
    for (const MeshLayer& layer : kLayers) {
        layer.paint(painter, rect);
    }
}

SolvekScaffoldBackground::SolvekScaffoldBackground(QWidget* child, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The background covers every pixel itself, so Qt need not clear beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setChild(child);
}

void SolvekScaffoldBackground::setChild(QWidget* child) {
    if (child_ == child) {
        return;
    }
    delete child_;
    child_ = child;
    if (child_ != nullptr) {
        layout()->addWidget(child_);
    }
}

const QImage& SolvekScaffoldBackground::backgroundImage() {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * dpr / kBackgroundReduction)),
                       static_cast<int>(std::ceil(height() * dpr / kBackgroundReduction)));
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const qreal ratio = dpr / kBackgroundReduction;
    if (cache_.pixels != pixels || !(cache_.tokens == tokens) || cache_.background.isNull() ||
        cache_.background.devicePixelRatio() != ratio) {
        // Opaque, so painting it onto the window is a copy rather than a blend.
        cache_ = Cache{pixels, tokens, QImage(pixels, QImage::Format_RGB32), {}, 0};
        cache_.background.setDevicePixelRatio(ratio);
        QPainter painter(&cache_.background);
        painter.scale(ratio, ratio);
        paintScaffoldBackground(painter, QRectF(QPointF(0, 0), QSizeF(size())), tokens);
    }
    return cache_.background;
}

const QImage& SolvekScaffoldBackground::blurredBackground(qreal sigma) {
    const QImage& background = backgroundImage();
    if (cache_.blurred.isNull() || cache_.blurredSigma != sigma) {
        cache_.blurred = gaussianBlurredReduced(background, sigma * background.devicePixelRatio());
        cache_.blurredSigma = sigma;
    }
    return cache_.blurred;
}

void SolvekScaffoldBackground::paintEvent(QPaintEvent* event) {
    const QImage& image = backgroundImage();
    QPainter painter(this);
    // The whole image is mapped onto the whole widget, clipped to what needs painting, so
    // neighbouring updates sample it the same way and meet without a seam.
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), image);
}

}  // namespace tamrel
