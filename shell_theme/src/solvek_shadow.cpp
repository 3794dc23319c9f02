#include "solvek_shadow.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "solvek_blur.h"

namespace tamrel {

namespace {

struct ShadowImage {
    QImage image;      // at reduced resolution when the blur is wide (see gaussianBlurredReduced)
    QSizeF logical;    // the size it covers, in logical pixels
    qreal margin = 0;  // logical pixels around the box inside the image
};

// The blur fades out within three deviations of the box's edge.
qreal shadowSpread(qreal blurRadius) {
    return std::ceil(3 * shadowSigma(blurRadius));
}

QString cacheKey(const QSizeF& size, qreal radius, const SolvekBoxShadow& shadow, qreal dpr) {
    return QStringLiteral("%1x%2 r%3 b%4 c%5 d%6")
        .arg(size.width())
        .arg(size.height())
        .arg(radius)
        .arg(shadow.blurRadius)
        .arg(shadow.color.rgba(), 0, 16)
        .arg(dpr);
}

const ShadowImage& shadowImage(const QSizeF& size, qreal radius, const SolvekBoxShadow& shadow,
                               qreal dpr) {
    // Enough for the shadows of every button and pill on a full window.
    static QCache<QString, ShadowImage> cache(256);
    const QString key = cacheKey(size, radius, shadow, dpr);
    if (ShadowImage* hit = cache.object(key)) {
        return *hit;
    }
    const qreal sigma = shadowSigma(shadow.blurRadius);
    auto* entry = new ShadowImage;
    entry->margin = shadowSpread(shadow.blurRadius);
    const QSizeF logical = size + QSizeF(2 * entry->margin, 2 * entry->margin);
    QImage image(QSize(static_cast<int>(std::ceil(logical.width() * dpr)),
                       static_cast<int>(std::ceil(logical.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow.color);
        p.drawRoundedRect(QRectF(QPointF(entry->margin, entry->margin), size), radius, radius);
    }
    // Kept reduced and scaled up while drawn: a wide shadow holds no detail, and the full-size
    // copy cost memory for every size of button and panel.
    entry->image = gaussianBlurredReduced(image, sigma * dpr);
    entry->logical = QSizeF(image.size()) / dpr;
    cache.insert(key, entry);
    return *entry;
}

// Device pixels per logical pixel where the painter draws: the device's ratio, times the
// painter's own scale when it only scales. The shadow is made at that resolution, so a shadow laid
// on a reduced layer (the glass panel's soft layers) is made small rather than made large and
// shrunk.
qreal drawnPixelRatio(const QPainter& painter) {
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() <= QTransform::TxScale && transform.m11() > 0 &&
        qFuzzyCompare(transform.m11(), transform.m22())) {
        return transform.m11();
    }
    return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

QMargins boxShadowMargins(const SolvekBoxShadow& shadow) {
    if (shadow.color.alpha() == 0) {
        return {};
    }
    const qreal spread = shadowSpread(shadow.blurRadius);
    const auto side = [](qreal value) {
        return static_cast<int>(std::ceil(std::max<qreal>(0, value)));
    };
    return QMargins(side(spread - shadow.offset.x()), side(spread - shadow.offset.y()),
                    side(spread + shadow.offset.x()), side(spread + shadow.offset.y()));
}

void paintBoxShadow(QPainter& painter, const QRectF& rect, qreal radius,
                    const SolvekBoxShadow& shadow) {
    if (shadow.color.alpha() == 0 || rect.isEmpty()) {
        return;
    }
    const ShadowImage& s = shadowImage(rect.size(), radius, shadow, drawnPixelRatio(painter));
    const QPointF origin = rect.topLeft() + shadow.offset - QPointF(s.margin, s.margin);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, s.logical), s.image);
    painter.restore();
}

}  // namespace tamrel
