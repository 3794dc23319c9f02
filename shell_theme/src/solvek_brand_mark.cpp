/*
 * Draws a vector picture in a fixed 100 × 100 square scaled onto the caller's rectangle. The tile
 * painter lays its layers back to front; the full mark runs it first, then adds the dot on top.
 * Both save and restore the painter, and the image variant runs the same drawing on a transparent
 * canvas.
 */
#include "solvek_brand_mark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace tamrel {

namespace {

// Maps the mark's 100 × 100 design square onto the middle of `rect`.
void enterDesignSquare(QPainter& painter, const QRectF& rect) {
    // The shorter side sets the scale: a 200 × 100 rect at the origin gives side 100, a shift of
    // (50, 0) and scale 1. The transform is not undone here, so callers must save the painter
    // first.
    const qreal side = std::min(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 100.0, side / 100.0);
}

}  // namespace

void paintBrandMarkTile(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    enterDesignSquare(painter, rect);
    painter.setPen(Qt::NoPen);

    // Tile: deep blue-grey, lighter toward the top left, with a faint rim.
    const QRectF tile(2, 2, 96, 96);
    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0.0, QColor::fromRgba(0xFF2E3850));
    tileFill.setColorAt(0.55, QColor::fromRgba(0xFF181E2C));
    tileFill.setColorAt(1.0, QColor::fromRgba(0xFF0E121B));
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tile, 24, 24);
    QRadialGradient glow(QPointF(30, 24), 60);
    glow.setColorAt(0.0, QColor::fromRgba(0x30A8C5F7));
    glow.setColorAt(1.0, Qt::transparent);
    painter.setBrush(glow);
    painter.drawRoundedRect(tile, 24, 24);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0x33FFFFFF), 1.2));
    // Inset by half the pen width, so the rim's outer edge meets the tile's edge; the radius
    // shrinks by the same 0.6.
    painter.drawRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 23.4, 23.4);
    painter.setPen(Qt::NoPen);

    // The portal: an arch the route enters, lit from inside.
    QPainterPath portal;
    portal.moveTo(28, 82);
    portal.lineTo(28, 60);
    // Continues from the left leg's end at (28, 60), clockwise over the top at (50, 38) to (72,
    // 60).
    portal.arcTo(QRectF(28, 38, 44, 44), 180, -180);
    portal.lineTo(72, 82);
    QPen portalPen(QColor::fromRgba(0x66A8C5F7), 5);
    portalPen.setCapStyle(Qt::RoundCap);
    painter.setPen(portalPen);
    painter.drawPath(portal);
    painter.setPen(Qt::NoPen);

    // The letter: bar and stem in the wordmark's pale gradient.
    QLinearGradient letterFill(QPointF(22, 18), QPointF(78, 86));
    letterFill.setColorAt(0.0, QColor::fromRgba(0xFFF9FCFF));
    letterFill.setColorAt(0.52, QColor::fromRgba(0xFFDDEBFF));
    letterFill.setColorAt(1.0, QColor::fromRgba(0xFFA8C5F7));
    QPainterPath letter;
    letter.addRoundedRect(QRectF(20, 18, 60, 13), 6.5, 6.5);
    letter.addRoundedRect(QRectF(43.5, 18, 13, 66), 6.5, 6.5);
    // Bar and stem overlap, and the default odd-even rule would leave a hole there.
    letter.setFillRule(Qt::WindingFill);
    painter.setBrush(letterFill);
    painter.drawPath(letter.simplified());
    painter.restore();
}

void paintBrandMark(QPainter& painter, const QRectF& rect) {
    paintBrandMarkTile(painter, rect);
    // Live route.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile painter has restored the transform, so the square is entered afresh.
    enterDesignSquare(painter, rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF4ADE80));
    painter.drawEllipse(QPointF(72, 72), 6, 6);
    painter.restore();
}

QImage brandMarkImage(int side, qreal devicePixelRatio) {
    // Rounded up to keep a partial last pixel: side 15 at ratio 1.25 is 18.75, so 19 pixels.
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintBrandMark(painter, QRectF(0, 0, side, side));
    return image;
}

}  // namespace tamrel
