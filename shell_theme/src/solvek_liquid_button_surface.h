#pragma once

// The painted body behind every themed button: a 5-radius box with a hairline border, a fill
// that follows the button's variant and interaction states and, for filled buttons only, a soft
// shadow. The button's content is drawn on top by the style.

#include <QColor>
#include <QPointF>
#include <optional>

#include "solvek_shell_tokens.h"
#include "solvek_states.h"

class QPainter;
class QRectF;
class QWidget;

namespace tamrel {

enum class SolvekLiquidButtonVariant { filled, outlined, text, icon };

struct SolvekBoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    bool operator==(const SolvekBoxShadow&) const = default;
};

class SolvekLiquidButtonSurface {
public:
    static constexpr qreal radius = 5;
    static constexpr qreal borderWidth = 1;

    SolvekLiquidButtonSurface(const SolvekShellTokens& tokens, SolvekStates states,
                              SolvekLiquidButtonVariant variant);

    SolvekStates states() const { return states_; }
    SolvekLiquidButtonVariant variant() const { return variant_; }
    QColor fill() const { return fill_; }
    QColor border() const { return border_; }
    std::optional<SolvekBoxShadow> shadow() const { return shadow_; }

    // Shadow, fill and border inside rect.
    void paint(QPainter& painter, const QRectF& rect) const;
    // Fill and border only, for a button whose shadow is drawn around it (SolvekShadowLayer).
    void paintBody(QPainter& painter, const QRectF& rect) const;

private:
    SolvekStates states_;
    SolvekLiquidButtonVariant variant_;
    QColor fill_;
    QColor border_;
    std::optional<SolvekBoxShadow> shadow_;
};

// One builder per button kind: the surface for the button's current states, coloured from the
// tokens of the theme the button lives under.
SolvekLiquidButtonSurface buildFilledButtonBackground(const QWidget* context, SolvekStates states);
SolvekLiquidButtonSurface buildOutlinedButtonBackground(const QWidget* context,
                                                        SolvekStates states);
SolvekLiquidButtonSurface buildTextButtonBackground(const QWidget* context, SolvekStates states);
SolvekLiquidButtonSurface buildIconButtonBackground(const QWidget* context, SolvekStates states);

}  // namespace tamrel
