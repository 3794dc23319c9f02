#include "solvek_icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <array>
#include <cmath>

namespace tamrel {

namespace {

constexpr qreal kStroke = 2.0;

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first) {
            path.moveTo(p);
            first = false;
        } else {
            path.lineTo(p);
        }
    }
    return path;
}

QPainterPath outlineOf(const QPainterPath& path, qreal width = kStroke) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

// The outline shape of a person: head and shoulders, for the admin and add-person marks.
QPainterPath personOutline(qreal cx, qreal headY, qreal headR, qreal shoulderY, qreal halfWidth) {
    QPainterPath path = circle(cx, headY, headR);
    QPainterPath body;
    body.moveTo(cx - halfWidth, shoulderY);
    body.cubicTo(cx - halfWidth, shoulderY - halfWidth * 1.1, cx + halfWidth,
                 shoulderY - halfWidth * 1.1, cx + halfWidth, shoulderY);
    path.addPath(body);
    return path;
}

// Each icon as one filled shape on the 24-unit grid. Strokes become outlines so one fill
// draws the whole mark and shapes can be cut out of others.
QPainterPath iconShape(SolvekIconKind kind) {
    using K = SolvekIconKind;
    switch (kind) {
        case K::login: {
            QPainterPath door;
            door.moveTo(14, 4);
            door.lineTo(17.5, 4);
            door.quadTo(20, 4, 20, 6.5);
            door.lineTo(20, 17.5);
            door.quadTo(20, 20, 17.5, 20);
            door.lineTo(14, 20);
            QPainterPath arrow = polyline({{4, 12}, {14.5, 12}});
            arrow.addPath(polyline({{10.5, 8}, {14.5, 12}, {10.5, 16}}));
            return outlineOf(door).united(outlineOf(arrow));
        }
        case K::logout: {
            QPainterPath door;
            door.moveTo(10, 4);
            door.lineTo(6.5, 4);
            door.quadTo(4, 4, 4, 6.5);
            door.lineTo(4, 17.5);
            door.quadTo(4, 20, 6.5, 20);
            door.lineTo(10, 20);
            QPainterPath arrow = polyline({{9.5, 12}, {20, 12}});
            arrow.addPath(polyline({{16, 8}, {20, 12}, {16, 16}}));
            return outlineOf(door).united(outlineOf(arrow));
        }
        case K::power: {
            QPainterPath arc;
            const QRectF bounds(4.5, 5.5, 15, 15);
            arc.arcMoveTo(bounds, 60);
            arc.arcTo(bounds, 60, -300);
            return outlineOf(arc).united(outlineOf(polyline({{12, 3}, {12, 11.5}})));
        }
        case K::stop: {
            QPainterPath path;
            path.addRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
            return path;
        }
        case K::password: {
            QPainterPath key = circle(8, 12, 3.6);
            key.addPath(polyline({{11.6, 12}, {21, 12}}));
            key.addPath(polyline({{17.5, 12}, {17.5, 15.5}}));
            key.addPath(polyline({{20.5, 12}, {20.5, 14.5}}));
            return outlineOf(key);
        }
        case K::admin: {
            QPainterPath shield;
            shield.moveTo(12, 2.5);
            shield.lineTo(19.5, 5.5);
            shield.lineTo(19.5, 11);
            shield.cubicTo(19.5, 15.8, 16.3, 19.6, 12, 21.5);
            shield.cubicTo(7.7, 19.6, 4.5, 15.8, 4.5, 11);
            shield.lineTo(4.5, 5.5);
            shield.closeSubpath();
            QPainterPath person = circle(12, 9.6, 2.3);
            QPainterPath shoulders;
            shoulders.moveTo(8, 16.2);
            shoulders.cubicTo(9, 13.2, 15, 13.2, 16, 16.2);
            shoulders.cubicTo(14.9, 17.6, 13.5, 18.6, 12, 19.2);
            shoulders.cubicTo(10.5, 18.6, 9.1, 17.6, 8, 16.2);
            person.addPath(shoulders);
            return outlineOf(shield).united(person);
        }
        case K::globe: {
            QPainterPath globe = circle(12, 12, 9);
            QPainterPath meridian;
            meridian.addEllipse(QPointF(12, 12), 4, 9);
            globe.addPath(meridian);
            globe.addPath(polyline({{3, 12}, {21, 12}}));
            globe.addPath(polyline({{4.6, 7.5}, {19.4, 7.5}}));
            globe.addPath(polyline({{4.6, 16.5}, {19.4, 16.5}}));
            return outlineOf(globe, 1.7);
        }
        case K::unfold: {
            QPainterPath chevrons = polyline({{7.5, 9.5}, {12, 5}, {16.5, 9.5}});
            chevrons.addPath(polyline({{7.5, 14.5}, {12, 19}, {16.5, 14.5}}));
            return outlineOf(chevrons);
        }
        case K::checkCircle: {
            const QPainterPath check =
                outlineOf(polyline({{7.5, 12.3}, {10.6, 15.4}, {16.6, 9.2}}), 2.2);
            return circle(12, 12, 10).subtracted(check);
        }
        case K::emptyCircle:
            return outlineOf(circle(12, 12, 9));
        case K::addPerson: {
            QPainterPath person = personOutline(9.5, 8, 3.5, 19.5, 6.5);
            QPainterPath plus = polyline({{16.5, 10}, {22.5, 10}});
            plus.addPath(polyline({{19.5, 7}, {19.5, 13}}));
            return outlineOf(person).united(outlineOf(plus));
        }
        case K::pause: {
            QPainterPath bars;
            bars.addRoundedRect(QRectF(6.5, 5, 3.8, 14), 1, 1);
            bars.addRoundedRect(QRectF(13.7, 5, 3.8, 14), 1, 1);
            return bars;
        }
        case K::play: {
            QPainterPath triangle = polyline({{8, 5.5}, {18.5, 12}, {8, 18.5}});
            triangle.closeSubpath();
            return triangle.united(outlineOf(triangle, 1.6));
        }
        case K::close: {
            QPainterPath cross = polyline({{6, 6}, {18, 18}});
            cross.addPath(polyline({{18, 6}, {6, 18}}));
            return outlineOf(cross);
        }
        case K::refresh: {
            QPainterPath arc;
            const QRectF bounds(5, 5, 14, 14);
            arc.arcMoveTo(bounds, 40);
            arc.arcTo(bounds, 40, 290);
            QPainterPath head = polyline({{19.6, 3.6}, {19.6, 8.8}, {14.4, 8.8}});
            return outlineOf(arc).united(outlineOf(head));
        }
        case K::info: {
            QPainterPath ring = outlineOf(circle(12, 12, 9));
            ring.addPath(circle(12, 7.8, 1.25));
            return ring.united(outlineOf(polyline({{12, 11}, {12, 16.8}})));
        }
        case K::arrowDropDown: {
            QPainterPath triangle = polyline({{7, 10}, {17, 10}, {12, 15}});
            triangle.closeSubpath();
            return triangle;
        }
        case K::settings: {
            // A cog: eight rounded teeth on a wheel, with a hole through its middle.
            QPainterPath cog = circle(12, 12, 7.2);
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-2, -10.5, 4, 5), 1, 1);
            for (int i = 0; i < 8; ++i) {
                cog = cog.united(QTransform().translate(12, 12).rotate(45.0 * i).map(tooth));
            }
            return cog.subtracted(circle(12, 12, 3.2));
        }
    }
    return {};
}

// The shapes are built once; painting only scales and fills them.
const QPainterPath& cachedShape(SolvekIconKind kind) {
    static const auto shapes = [] {
        std::array<QPainterPath, static_cast<std::size_t>(SolvekIconKind::settings) + 1> all;
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = iconShape(static_cast<SolvekIconKind>(i));
        }
        return all;
    }();
    return shapes[static_cast<std::size_t>(kind)];
}

class SolvekIconEngine : public QIconEngine {
public:
    SolvekIconEngine(SolvekIconKind kind, QColor color) : kind_(kind), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        paintSolvekIcon(*painter, rect, kind_, colorFor(mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Qt asks for the size in device pixels and the ratio the pixmap will be shown at.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // The direction too: the arrows turn round in a right-to-left language.
        const QString key = QStringLiteral("%1x%2|%3|%4|%5")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(mode))
                                .arg(scale)
                                .arg(static_cast<int>(QGuiApplication::layoutDirection()));
        if (const auto hit = pixmaps_.constFind(key); hit != pixmaps_.cend()) {
            return *hit;
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paintSolvekIcon(painter, QRectF(QPointF(0, 0), QSizeF(size)), kind_, colorFor(mode));
        }
        pixmap.setDevicePixelRatio(scale);
        // An icon is shown at a handful of sizes; keep them all.
        pixmaps_.insert(key, pixmap);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine* clone() const override { return new SolvekIconEngine(kind_, color_); }
    QString key() const override { return QStringLiteral("tamrel.solvek"); }

private:
    QColor colorFor(QIcon::Mode mode) const {
        return mode == QIcon::Disabled ? QColor::fromRgba(kSolvekDisabledIconColor) : color_;
    }

    SolvekIconKind kind_;
    QColor color_;
    QHash<QString, QPixmap> pixmaps_;
};

}  // namespace

void paintSolvekIcon(QPainter& painter, const QRectF& rect, SolvekIconKind kind,
                     const QColor& color) {
    const qreal side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // Arrows that point the way text reads point the other way in a right-to-left language.
    if ((kind == SolvekIconKind::login || kind == SolvekIconKind::logout) &&
        QGuiApplication::layoutDirection() == Qt::RightToLeft) {
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(cachedShape(kind));
    painter.restore();
}

QIcon solvekIcon(SolvekIconKind kind, const QColor& color) {
    return QIcon(new SolvekIconEngine(kind, color));
}

}  // namespace tamrel
