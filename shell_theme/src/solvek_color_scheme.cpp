/*
 * Derives a whole dark colour scheme from the hue and saturation of one seed colour. The seed is
 * split into HSL, a few palettes fix hue and saturation, and each role then picks a lightness from
 * one of them. The seed's own lightness and alpha have no effect.
 */
#include "solvek_color_scheme.h"

#include <algorithm>

namespace tamrel {

namespace {

// One hue at a fixed saturation; tone 0…100 is its lightness.
struct TonalPalette {
    qreal hue;  // 0…1
    qreal saturation;

    // Converted to RGB because QColor's equality also compares the colour model, and schemes are
    // compared field by field.
    QColor tone(int value) const {
        return QColor::fromHslF(static_cast<float>(hue), static_cast<float>(saturation),
                                static_cast<float>(value / 100.0))
            .toRgb();
    }
};

qreal wrapHue(qreal hue) {
    // Keeps the fraction, so a hue past the end of the circle comes round: 0.9 + 1/6 = 1.067
    // becomes 0.067.
    return hue - static_cast<int>(hue) + (hue < 0 ? 1.0 : 0.0);
}

}  // namespace

SolvekColorScheme SolvekColorScheme::darkFromSeed(const QColor& seed) {
    float h = 0;
    float s = 0;
    float l = 0;
    seed.toHsl().getHslF(&h, &s, &l);
    const qreal hue = h < 0 ? 0.0 : h;  // achromatic seeds report hue −1
    // The floors keep dull seeds coloured: saturation 0.1 gives 0.45, 0.12 and 0.25 for the three
    // accents, while 0.5 gives 0.5, 0.3 and 0.4.
    const TonalPalette primary{hue, std::max<qreal>(s, 0.45)};
    const TonalPalette secondary{hue, std::max<qreal>(s * 0.6, 0.12)};
    const TonalPalette tertiary{wrapHue(hue + 60.0 / 360.0), std::max<qreal>(s * 0.8, 0.25)};
    const TonalPalette neutral{hue, 0.06};
    const TonalPalette neutralVariant{hue, 0.12};
    const TonalPalette error{25.0 / 360.0, 0.75};

    SolvekColorScheme c;
    // Accent and error roles pair tone 80 with 20 and container tone 30 with 90, so content stands
    // far from its fill in lightness.
    c.primary = primary.tone(80);
    c.onPrimary = primary.tone(20);
    c.primaryContainer = primary.tone(30);
    c.onPrimaryContainer = primary.tone(90);
    c.inversePrimary = primary.tone(40);
    c.secondary = secondary.tone(80);
    c.onSecondary = secondary.tone(20);
    c.secondaryContainer = secondary.tone(30);
    c.onSecondaryContainer = secondary.tone(90);
    c.tertiary = tertiary.tone(80);
    c.onTertiary = tertiary.tone(20);
    c.tertiaryContainer = tertiary.tone(30);
    c.onTertiaryContainer = tertiary.tone(90);
    c.error = error.tone(80);
    c.onError = error.tone(20);
    c.errorContainer = error.tone(30);
    c.onErrorContainer = error.tone(90);
    c.surface = neutral.tone(6);
    c.onSurface = neutral.tone(90);
    c.onSurfaceVariant = neutralVariant.tone(80);
    c.surfaceDim = neutral.tone(6);
    c.surfaceBright = neutral.tone(24);
    c.surfaceContainerLowest = neutral.tone(4);
    c.surfaceContainerLow = neutral.tone(10);
    c.surfaceContainer = neutral.tone(12);
    c.surfaceContainerHigh = neutral.tone(17);
    c.surfaceContainerHighest = neutral.tone(22);
    c.inverseSurface = neutral.tone(90);
    c.onInverseSurface = neutral.tone(20);
    c.surfaceTint = c.primary;
    c.outline = neutralVariant.tone(60);
    c.outlineVariant = neutralVariant.tone(30);
    c.shadow = neutral.tone(0);
    c.scrim = neutral.tone(0);
    return c;
}

}  // namespace tamrel
