#pragma once

// The colour roles of the application theme.

#include <QColor>

namespace tamrel {

struct SolvekColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor surfaceTint;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;

    // A dark tonal scheme around the seed: the seed's hue at fixed tones, more saturated for the
    // accent roles, nearly grey for the surfaces, and a red hue for the error roles.
    static SolvekColorScheme darkFromSeed(const QColor& seed);

    bool operator==(const SolvekColorScheme&) const = default;
};

}  // namespace tamrel
