#include "ui/tray/tray_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "solvek_brand_mark.h"

namespace tamrel::ui {

namespace {

// The badge's colours; the ring around it is the tile's darkest tone, so it stands out from
// the mark at any size.
const QColor kRing = QColor::fromRgba(0xFF0E121B);
const QColor kGrey = QColor::fromRgba(0xFF94A3B8);
const QColor kAmber = QColor::fromRgba(0xFFFBBF24);
const QColor kGreen = QColor::fromRgba(0xFF4ADE80);
const QColor kRed = QColor::fromRgba(0xFFF87171);
const QColor kMarkOnRed = QColor::fromRgba(0xFFFFFFFF);
// White does not stand out on amber; the ring's dark tone does.
const QColor kMarkOnAmber = kRing;

constexpr int kSides[] = {16, 22, 24, 32, 48, 64, 128};

// In the mark's 100 × 100 square: the badge's centre and radius, and the ring's width.
constexpr QPointF kBadgeCentre(72, 72);
constexpr qreal kBadgeRadius = 21;
constexpr qreal kRingWidth = 6;

// An exclamation mark in the middle of the badge.
void paintExclamation(QPainter& painter, const QColor& colour) {
    painter.setBrush(colour);
    const qreal x = kBadgeCentre.x();
    const qreal y = kBadgeCentre.y();
    painter.drawRoundedRect(QRectF(x - 3.5, y - 13, 7, 17), 3.5, 3.5);
    painter.drawEllipse(QPointF(x, y + 10), 3.5, 3.5);
}

void paintBadge(QPainter& painter, TrayStatus status) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRing);
    painter.drawEllipse(kBadgeCentre, kBadgeRadius + kRingWidth, kBadgeRadius + kRingWidth);
    const QRectF disc(kBadgeCentre.x() - kBadgeRadius, kBadgeCentre.y() - kBadgeRadius,
                      2 * kBadgeRadius, 2 * kBadgeRadius);
    switch (status) {
        case TrayStatus::disconnected: {
            QPen ring(kGrey, 8);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(4, 4, -4, -4));
            break;
        }
        case TrayStatus::connecting: {
            QPen arc(kAmber, 9);
            arc.setCapStyle(Qt::RoundCap);
            painter.setPen(arc);
            painter.setBrush(Qt::NoBrush);
            // Three quarters of a circle: under way, not there yet.
            painter.drawArc(disc.adjusted(4.5, 4.5, -4.5, -4.5), 90 * 16, -270 * 16);
            break;
        }
        case TrayStatus::connected:
            painter.setBrush(kGreen);
            painter.drawEllipse(disc);
            break;
        case TrayStatus::warning:
            painter.setBrush(kAmber);
            painter.drawEllipse(disc);
            paintExclamation(painter, kMarkOnAmber);
            break;
        case TrayStatus::failed:
            painter.setBrush(kRed);
            painter.drawEllipse(disc);
            paintExclamation(painter, kMarkOnRed);
            break;
    }
}

}  // namespace

QImage trayIconImage(TrayStatus status, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a route the mark steps back a little.
    painter.setOpacity(status == TrayStatus::disconnected ? 0.7 : 1.0);
    paintBrandMarkTile(painter, QRectF(0, 0, side, side));
    painter.setOpacity(1.0);
    painter.scale(side / 100.0, side / 100.0);
    paintBadge(painter, status);
    return image;
}

QIcon trayIcon(TrayStatus status) {
    QIcon icon;
    for (const int side : kSides)
        icon.addPixmap(QPixmap::fromImage(trayIconImage(status, side)));
    return icon;
}

}  // namespace tamrel::ui
