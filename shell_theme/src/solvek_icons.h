#pragma once

// The shell's icons: vector drawings on a 24-unit grid, painted at the size asked for, so they
// stay crisp at any pixel ratio.

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace tamrel {

enum class SolvekIconKind {
    login,
    logout,
    power,
    stop,
    password,
    admin,
    globe,
    unfold,
    checkCircle,
    emptyCircle,
    addPerson,
    pause,
    play,
    close,
    refresh,
    info,
    arrowDropDown,
    settings,
};

inline constexpr QRgb kSolvekIconColor = 0xFF9AA5BA;
inline constexpr QRgb kSolvekDisabledIconColor = 0xFF7F8695;

void paintSolvekIcon(QPainter& painter, const QRectF& rect, SolvekIconKind kind,
                     const QColor& color);

// An icon in the given colour (the theme's default icon colour unless told); its disabled form
// is drawn in the disabled foreground colour. Buttons recolour it to their foreground.
QIcon solvekIcon(SolvekIconKind kind, const QColor& color = QColor::fromRgba(kSolvekIconColor));

}  // namespace tamrel
