#pragma once

// Pictures of painted parts kept between repaints. A window full of panels repaints many small
// parts whose look changes only with their size, text, states or theme; drawing each once into
// an image and copying it afterwards keeps full repaints cheap.

#include <QImage>
#include <QString>
#include <functional>

class QPainter;

namespace tamrel {

struct SolvekShellTokens;

// A hash of every token colour, for cache keys.
size_t tokensHash(const SolvekShellTokens& tokens);

// One picture owned by a widget; redrawn when its key changes. The key must name everything
// the picture shows apart from its size and pixel ratio, which the cache adds itself.
class SolvekCachedPicture {
public:
    // paint draws in logical coordinates onto a transparent image of size × dpr pixels.
    const QImage& get(const QString& key, const QSize& size, qreal dpr,
                      const std::function<void(QPainter&)>& paint);
    void clear() { image_ = QImage(); }

private:
    QString key_;
    QImage image_;
};

// The same, shared by all painters of one kind (the style's buttons), bounded in size.
const QImage& sharedPicture(const QString& key, const QSize& size, qreal dpr,
                            const std::function<void(QPainter&)>& paint);

// The same for large pictures (panel bodies): bounded by the bytes they take rather than by
// their number, so that the sizes a resize passes through do not pile up. Returned as a copy
// (which shares the pixels), since a later picture may push this one out of the cache.
QImage sharedLargePicture(const QString& key, const QSize& size, qreal dpr,
                          const std::function<void(QPainter&)>& paint);

}  // namespace tamrel
