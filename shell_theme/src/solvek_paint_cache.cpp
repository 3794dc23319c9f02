#include "solvek_paint_cache.h"

#include <QCache>
#include <QHashFunctions>
#include <QPainter>
#include <cmath>

#include "solvek_shell_tokens.h"

namespace tamrel {

namespace {

QImage render(const QSize& size, qreal dpr, const std::function<void(QPainter&)>& paint) {
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * dpr)),
                       static_cast<int>(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

QString fullKey(const QString& key, const QSize& size, qreal dpr) {
    return key + QStringLiteral("|%1x%2@%3").arg(size.width()).arg(size.height()).arg(dpr);
}

}  // namespace

size_t tokensHash(const SolvekShellTokens& tokens) {
    size_t seed = 0;
    for (const auto field : SolvekShellTokens::fields()) {
        seed = qHashMulti(seed, (tokens.*field).rgba());
    }
    return seed;
}

const QImage& SolvekCachedPicture::get(const QString& key, const QSize& size, qreal dpr,
                                       const std::function<void(QPainter&)>& paint) {
    QString full = fullKey(key, size, dpr);
    if (image_.isNull() || full != key_) {
        image_ = render(size, dpr, paint);
        key_ = std::move(full);
    }
    return image_;
}

const QImage& sharedPicture(const QString& key, const QSize& size, qreal dpr,
                            const std::function<void(QPainter&)>& paint) {
    // Every button of a busy window in each of its states, with room to spare.
    static QCache<QString, QImage> cache(512);
    const QString full = fullKey(key, size, dpr);
    if (QImage* hit = cache.object(full)) {
        return *hit;
    }
    auto* image = new QImage(render(size, dpr, paint));
    cache.insert(full, image);
    return *image;
}

QImage sharedLargePicture(const QString& key, const QSize& size, qreal dpr,
                          const std::function<void(QPainter&)>& paint) {
    // Room for a few window-wide bodies at a high pixel ratio.
    static QCache<QString, QImage> cache(64 * 1024 * 1024);
    const QString full = fullKey(key, size, dpr);
    if (const QImage* hit = cache.object(full)) {
        return *hit;
    }
    QImage image = render(size, dpr, paint);
    const auto cost = static_cast<qsizetype>(image.sizeInBytes());
    cache.insert(full, new QImage(image), cost);
    return image;
}

}  // namespace tamrel
