#pragma once

// Colour arithmetic shared by the tokens, the theme and the components.

#include <QColor>

namespace tamrel {

// The colour with its alpha replaced by opacity (0…1), rounded to the nearest step.
QColor withOpacity(const QColor& color, qreal opacity);

// Channel-by-channel interpolation, alpha included: t = 0 gives a, t = 1 gives b. Each channel
// is truncated toward zero and clamped to 0…255, so t outside 0…1 extrapolates safely.
QColor lerpColor(const QColor& a, const QColor& b, qreal t);

// The colour moved toward opaque white by t, clamped to 0…1.
QColor mix(const QColor& color, qreal t);

// Text colour that reads on the given fill: light when the opaque fill is dark, else dark.
QColor resolveReadableForegroundColor(const QColor& color);

// Whether the opaque colour counts as dark: its relative luminance (sRGB, as WCAG defines it)
// is below the point where (L + 0.05)² crosses 0.15.
bool isDarkColor(const QColor& color);

}  // namespace tamrel
