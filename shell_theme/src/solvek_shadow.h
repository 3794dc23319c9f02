#pragma once

// Soft box shadows of rounded rectangles, rendered once per size and colour and then reused.

#include <QMargins>
#include <QRectF>

#include "solvek_liquid_button_surface.h"

class QPainter;

namespace tamrel {

// Paints the shadow that a box at rect with corner radius casts: the box shape moved by the
// shadow's offset and blurred by its blur radius.
void paintBoxShadow(QPainter& painter, const QRectF& rect, qreal radius,
                    const SolvekBoxShadow& shadow);

// How far the shadow reaches past each side of the box that casts it: what a widget needs around
// its body so that the shadow is not cut off.
QMargins boxShadowMargins(const SolvekBoxShadow& shadow);

}  // namespace tamrel
