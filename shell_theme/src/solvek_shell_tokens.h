#pragma once

// The 22 design tokens that the shell's components and the application's screens read. The
// theme carries the dark set; a widget under a theme without tokens gets the fallback set.

#include <QColor>
#include <array>
#include <cstddef>

class QWidget;

namespace tamrel {

struct SolvekShellTokens {
    QColor backgroundStart;
    QColor backgroundEnd;
    QColor glassFill;
    QColor glassHighlight;
    QColor hairline;
    QColor scrimFill;
    QColor sheetFill;
    QColor fieldFill;
    QColor fieldFillDeep;
    QColor pillStart;
    QColor pillEnd;
    QColor textPrimary;
    QColor textMuted;
    QColor plateFill;
    QColor accentFill;
    QColor accentSoft;
    QColor raisedFill;
    QColor outlineLight;
    QColor success;
    QColor danger;
    QColor warning;
    QColor neutral;

    static constexpr std::size_t fieldCount = 22;
    using Field = QColor SolvekShellTokens::*;
    // The fields in their fixed order; interpolation walks them in this order.
    static const std::array<Field, fieldCount>& fields();

    static const SolvekShellTokens& dark();
    static const SolvekShellTokens& fallback();

    // Interpolates field by field toward other at fraction t (theme animations). Without another
    // token record there is nothing to move toward, and this record comes back unchanged.
    SolvekShellTokens lerp(const SolvekShellTokens* other, qreal t) const;

    bool operator==(const SolvekShellTokens&) const = default;
};

// The tokens of the theme the widget lives under (the style set on it or its nearest ancestor
// with one, else the application's), or the fallback set when that theme carries none.
const SolvekShellTokens& solvekShellTokens(const QWidget* context);

}  // namespace tamrel
