#pragma once

// Gaussian blur for backdrops and shadows, approximated by three successive box blurs per
// direction. Pixels beyond the edges repeat the edge pixel.

#include <QImage>

namespace tamrel {

// A blurred copy of image (converted to premultiplied ARGB32) with the given standard deviation
// in device pixels. Large deviations blur a reduced copy and scale it back up: the result holds
// no detail finer than the deviation, so nothing visible is lost.
QImage gaussianBlurred(const QImage& image, qreal sigma);

// The blurred copy before it is scaled back up: 1/factor of the size of image (rounded up), its
// pixel ratio divided by factor, so drawing it at its logical size covers what image covered.
// Whoever draws it smoothly scaled saves the full-size upscale.
QImage gaussianBlurredReduced(const QImage& image, qreal sigma);

// The deviation of a shadow with the given blur radius (the usual radius-to-sigma rule).
qreal shadowSigma(qreal blurRadius);

}  // namespace tamrel
