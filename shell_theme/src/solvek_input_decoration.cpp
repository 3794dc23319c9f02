#include "solvek_input_decoration.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tamrel {

qreal SolvekInputGeometry::topRoom(const SolvekInputLook& look) {
    return std::ceil(look.labelStyle.lineHeight() * kFloatingLabelScale / 2);
}

SolvekInputGeometry SolvekInputGeometry::of(const QRectF& widgetRect, const SolvekInputLook& look) {
    SolvekInputGeometry g;
    g.box = widgetRect.adjusted(0, topRoom(look), 0, 0);
    g.content = g.box.marginsRemoved(look.contentPadding);
    g.floatingLabelCenterY = g.box.top();
    return g;
}

qreal SolvekInputGeometry::heightFor(const SolvekInputLook& look, qreal lineHeight) {
    return topRoom(look) + look.contentPadding.top() + lineHeight + look.contentPadding.bottom();
}

void paintInputContainer(QPainter& painter, const QRectF& box, const SolvekInputLook& look,
                         SolvekStates states, qreal gapStart, qreal gapEnd) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, look.radius, look.radius);

    const qreal width = look.borderWidthFor(states);
    const QRectF line = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (gapEnd > gapStart) {
        QPainterPath visible;
        visible.addRect(box.adjusted(-2, -2, 2, 2));
        QPainterPath gap;
        gap.addRect(QRectF(gapStart, box.top() - 2, gapEnd - gapStart, width + 4));
        painter.setClipPath(visible.subtracted(gap), Qt::IntersectClip);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.borderColor(states), width));
    const qreal r = std::max<qreal>(0, look.radius - width / 2);
    painter.drawRoundedRect(line, r, r);
    painter.restore();
}

void paintInputDecoration(QPainter& painter, const SolvekInputGeometry& geometry,
                          const SolvekInputLook& look, SolvekStates states,
                          const QString& labelText, bool labelFloating) {
    const QFont font = look.labelStyle.font();
    const QFontMetricsF metrics(font);
    const qreal labelWidth = metrics.horizontalAdvance(labelText);
    const bool hasLabel = !labelText.isEmpty();

    // A right-to-left language puts the label at the right end, where its text starts.
    const bool rightToLeft = QGuiApplication::isRightToLeft();
    qreal gapStart = 0;
    qreal gapEnd = 0;
    const qreal maxWidth = geometry.content.width() / kFloatingLabelScale;
    const qreal floatingWidth = std::min(labelWidth, maxWidth) * kFloatingLabelScale;
    const qreal labelX =
        rightToLeft ? geometry.content.right() - floatingWidth : geometry.content.left();
    if (hasLabel && labelFloating) {
        gapStart = labelX - kLabelGapPadding;
        gapEnd = labelX + floatingWidth + kLabelGapPadding;
    }
    paintInputContainer(painter, geometry.box, look, states, gapStart, gapEnd);
    if (!hasLabel) {
        return;
    }

    painter.save();
    painter.setFont(font);
    painter.setPen(look.labelStyle.color);
    const qreal lineHeight = look.labelStyle.lineHeight();
    const int side = static_cast<int>(Qt::AlignAbsolute | Qt::AlignVCenter |
                                      (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    if (labelFloating) {
        // Scale around the label's own origin so the text keeps its shapes at any size.
        const qreal scaledHeight = lineHeight * kFloatingLabelScale;
        painter.translate(labelX, geometry.floatingLabelCenterY - scaledHeight / 2);
        painter.scale(kFloatingLabelScale, kFloatingLabelScale);
        const qreal available = floatingWidth / kFloatingLabelScale;
        painter.drawText(QRectF(0, 0, available, lineHeight), side,
                         metrics.elidedText(labelText, Qt::ElideRight, maxWidth));
    } else {
        const QRectF line(geometry.content.left(), geometry.content.center().y() - lineHeight / 2,
                          geometry.content.width(), lineHeight);
        painter.drawText(line, side, metrics.elidedText(labelText, Qt::ElideRight, line.width()));
    }
    painter.restore();
}

}  // namespace tamrel
