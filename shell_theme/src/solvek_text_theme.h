#pragma once

// The type scale: fifteen text roles, each a family, size, weight, letter spacing, line height
// and colour.

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <cstddef>

namespace tamrel {

enum class SolvekTextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct SolvekTextStyle {
    QString family;
    qreal size = 14;          // logical pixels
    int weight = 400;         // 100…900
    qreal letterSpacing = 0;  // logical pixels
    qreal height = 1.0;       // line height as a multiple of the size
    QColor color;

    // The font: the family, else the platform's sans-serif.
    QFont font() const;
    qreal lineHeight() const { return size * height; }

    SolvekTextStyle withWeight(int value) const;
    SolvekTextStyle withColor(const QColor& value) const;
    SolvekTextStyle withLetterSpacing(qreal value) const;

    bool operator==(const SolvekTextStyle&) const = default;
};

struct SolvekTextTheme {
    static constexpr std::size_t roleCount = 15;
    std::array<SolvekTextStyle, roleCount> styles;

    const SolvekTextStyle& operator[](SolvekTextRole role) const {
        return styles[static_cast<std::size_t>(role)];
    }
    SolvekTextStyle& operator[](SolvekTextRole role) {
        return styles[static_cast<std::size_t>(role)];
    }

    // The common 15-role type scale in the given family; the theme overrides ten of its roles.
    static SolvekTextTheme standard(const QString& family, const QColor& color);

    bool operator==(const SolvekTextTheme&) const = default;
};

}  // namespace tamrel
