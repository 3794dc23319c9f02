#pragma once

// The look of text inputs and of the select field: a filled box with a rounded border whose
// colour and width follow the states, and a label that rests inside the box until the field is
// focused or holds a value, then floats into a gap in the top border.

#include <QRectF>
#include <QString>

#include "solvek_shell_theme.h"

class QPainter;

namespace tamrel {

struct SolvekInputDecoration {
    QString labelText;
    QString hintText;  // shown in an empty field once the label has floated
};

// The floating label is the resting label scaled down by this factor.
inline constexpr qreal kFloatingLabelScale = 0.75;
// Space between the floating label and the ends of the border gap.
inline constexpr qreal kLabelGapPadding = 4;

// Where a field's parts go inside a widget rectangle. The box starts below room for the upper
// half of the floating label.
struct SolvekInputGeometry {
    QRectF box;      // the filled, bordered box
    QRectF content;  // the box without the content padding: the text line lives here
    qreal floatingLabelCenterY = 0;

    static qreal topRoom(const SolvekInputLook& look);
    static SolvekInputGeometry of(const QRectF& widgetRect, const SolvekInputLook& look);
    // The widget height for a content line of the given height.
    static qreal heightFor(const SolvekInputLook& look, qreal lineHeight);
};

// Paints the box: fill, then the border with a gap of the given horizontal extent (none when
// gapStart >= gapEnd).
void paintInputContainer(QPainter& painter, const QRectF& box, const SolvekInputLook& look,
                         SolvekStates states, qreal gapStart = 0, qreal gapEnd = 0);

// Paints a whole decorated field: box, border gap and the label, resting or floating. The
// caller paints the value (or hosts the editor) in geometry.content.
void paintInputDecoration(QPainter& painter, const SolvekInputGeometry& geometry,
                          const SolvekInputLook& look, SolvekStates states,
                          const QString& labelText, bool labelFloating);

}  // namespace tamrel
