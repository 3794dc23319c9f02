/*
 * Blends colours per 8-bit RGBA channel and picks a text colour by the luminance of its fill.
 */
#include "solvek_colors.h"

#include <algorithm>
#include <cmath>

namespace tamrel {

namespace {

int lerpChannel(int a, int b, qreal t) {
    // Halfway from 0 to 255 is 127.5, stored as 127.
    const auto value = static_cast<int>(a + (b - a) * t);
    return std::clamp(value, 0, 255);
}

qreal linearChannel(int channel) {
    const qreal c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

QColor withOpacity(const QColor& color, qreal opacity) {
    QColor result = color.toRgb();
    // Clamped before scaling, so the alpha stays within 0…255; 0.5 gives 127.5, rounded to 128.
    result.setAlpha(static_cast<int>(std::lround(255.0 * std::clamp(opacity, 0.0, 1.0))));
    return result;
}

QColor lerpColor(const QColor& a, const QColor& b, qreal t) {
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    return QColor::fromRgba(
        qRgba(lerpChannel(qRed(x), qRed(y), t), lerpChannel(qGreen(x), qGreen(y), t),
              lerpChannel(qBlue(x), qBlue(y), t), lerpChannel(qAlpha(x), qAlpha(y), t)));
}

QColor mix(const QColor& color, qreal t) {
    // Alpha moves toward 255 as well, so a translucent colour also grows more opaque.
    return lerpColor(color, QColor::fromRgba(0xFFFFFFFF), std::clamp(t, 0.0, 1.0));
}

bool isDarkColor(const QColor& color) {
    // Alpha is dropped here, so a translucent fill is judged as if opaque.
    const QRgb c = color.rgb();
    const qreal luminance = 0.2126 * linearChannel(qRed(c)) + 0.7152 * linearChannel(qGreen(c)) +
                            0.0722 * linearChannel(qBlue(c));
    const qreal contrastTerm = (luminance + 0.05) * (luminance + 0.05);
    // The switch lies at a luminance of about 0.337: pure red (0.213) counts as dark, pure green
    // (0.715) as light.
    return contrastTerm <= 0.15;
}

QColor resolveReadableForegroundColor(const QColor& color) {
    return isDarkColor(color) ? QColor::fromRgba(0xFFF4F6FB) : QColor::fromRgba(0xFF141926);
}

}  // namespace tamrel
