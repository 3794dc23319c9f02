#pragma once

// The Tamrel brand mark: a dark rounded tile holding a pale "T" whose stem runs into a lit
// portal, with a green dot for a live route. Drawn in vectors, so any size stays sharp.

#include <QImage>

class QPainter;
class QRectF;

namespace tamrel {

void paintBrandMark(QPainter& painter, const QRectF& rect);

// The mark without its route light, for pictures that show the route's state themselves (the
// tray icon).
void paintBrandMarkTile(QPainter& painter, const QRectF& rect);

// The mark as an image of side × side logical pixels at the given pixel ratio, transparent
// around the tile (the window bar's "Tamrel.png" is this image).
QImage brandMarkImage(int side, qreal devicePixelRatio = 1.0);

}  // namespace tamrel
