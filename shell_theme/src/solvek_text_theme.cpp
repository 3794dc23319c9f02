#include "solvek_text_theme.h"

#include <QGuiApplication>
#include <QStringList>
#include <cmath>

namespace tamrel {

namespace {

// Roboto has Latin and Cyrillic only: Persian and Chinese take their glyphs from these, in this
// order, where they are installed (Linux: Vazirmatn or Noto, Windows: its own UI fonts).
const QStringList kFallbackFamilies{
    QStringLiteral("Vazirmatn"),          QStringLiteral("Noto Sans Arabic"),
    QStringLiteral("Noto Sans CJK SC"),   QStringLiteral("Segoe UI"),
    QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
};

}  // namespace

QFont SolvekTextStyle::font() const {
    QFont result;
    QStringList families{family};
    families << kFallbackFamilies;
    result.setFamilies(families);
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(static_cast<int>(std::lround(size)));
    result.setWeight(static_cast<QFont::Weight>(weight));
    // Spacing letters apart breaks the joined letters of Persian script.
    const bool joinedScript = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    result.setLetterSpacing(QFont::AbsoluteSpacing, joinedScript ? 0 : letterSpacing);
    result.setUnderline(false);
    result.setStrikeOut(false);
    return result;
}

SolvekTextStyle SolvekTextStyle::withWeight(int value) const {
    SolvekTextStyle copy = *this;
    copy.weight = value;
    return copy;
}

SolvekTextStyle SolvekTextStyle::withColor(const QColor& value) const {
    SolvekTextStyle copy = *this;
    copy.color = value;
    return copy;
}

SolvekTextStyle SolvekTextStyle::withLetterSpacing(qreal value) const {
    SolvekTextStyle copy = *this;
    copy.letterSpacing = value;
    return copy;
}

SolvekTextTheme SolvekTextTheme::standard(const QString& family, const QColor& color) {
    // size, weight, letter spacing, line height in pixels: the common published scale.
    struct Metrics {
        qreal size;
        int weight;
        qreal spacing;
        qreal line;
    };
    static constexpr std::array<Metrics, roleCount> scale = {{
        {57, 400, -0.25, 64},
        {45, 400, 0, 52},
        {36, 400, 0, 44},
        {32, 400, 0, 40},
        {28, 400, 0, 36},
        {24, 400, 0, 32},
        {22, 400, 0, 28},
        {16, 500, 0.15, 24},
        {14, 500, 0.1, 20},
        {16, 400, 0.5, 24},
        {14, 400, 0.25, 20},
        {12, 400, 0.4, 16},
        {14, 500, 0.1, 20},
        {12, 500, 0.5, 16},
        {11, 500, 0.5, 16},
    }};
    SolvekTextTheme theme;
    for (std::size_t i = 0; i < roleCount; ++i) {
        const Metrics& m = scale[i];
        theme.styles[i] =
            SolvekTextStyle{family, m.size, m.weight, m.spacing, m.line / m.size, color};
    }
    return theme;
}

}  // namespace tamrel
