#include "solvek_liquid_button_surface.h"

#include <QPainter>
#include <QPainterPath>

#include "solvek_colors.h"
#include "solvek_shadow.h"

namespace tamrel {

namespace {

using V = SolvekLiquidButtonVariant;

bool has(SolvekStates states, SolvekState state) {
    return states.testFlag(state);
}

bool hoveredOrFocused(SolvekStates states) {
    return has(states, SolvekState::hovered) || has(states, SolvekState::focused);
}

QColor white(qreal opacity) {
    return withOpacity(QColor::fromRgba(0xFFFFFFFF), opacity);
}

QColor filledFill(const QColor& accent, SolvekStates states) {
    if (has(states, SolvekState::disabled)) {
        return withOpacity(accent, 0.48);
    }
    if (has(states, SolvekState::pressed)) {
        return withOpacity(accent, 0.86);
    }
    if (hoveredOrFocused(states)) {
        return mix(accent, 0.10);
    }
    return accent;
}

}  // namespace

SolvekLiquidButtonSurface::SolvekLiquidButtonSurface(const SolvekShellTokens& tokens,
                                                     SolvekStates states,
                                                     SolvekLiquidButtonVariant variant)
    : states_(states), variant_(variant) {
    const bool active = hoveredOrFocused(states) || has(states, SolvekState::pressed);
    switch (variant) {
        case V::filled:
            fill_ = filledFill(tokens.accentFill, states);
            border_ = mix(tokens.accentFill, fill_ == tokens.accentFill ? 0.18 : 0.14);
            if (!has(states, SolvekState::disabled)) {
                const bool pressed = has(states, SolvekState::pressed);
                shadow_ =
                    SolvekBoxShadow{withOpacity(QColor::fromRgb(0x0A1020), pressed ? 0.08 : 0.14),
                                    QPointF(0, pressed ? 1 : 3), pressed ? 4.0 : 8.0};
            }
            break;
        case V::outlined:
            fill_ = QColor::fromRgba(active ? 0xFF212734 : 0x181F2533);
            border_ = white(hoveredOrFocused(states) ? 0.18 : 0.12);
            break;
        case V::text:
            if (has(states, SolvekState::pressed)) {
                fill_ = white(0.12);
            } else if (hoveredOrFocused(states)) {
                fill_ = white(0.08);
            } else {
                fill_ = white(0);
            }
            border_ = QColor(Qt::transparent);
            break;
        case V::icon:
            fill_ = QColor::fromRgba(active ? 0xFF222935 : 0xFF1E2430);
            border_ = white(hoveredOrFocused(states) ? 0.16 : 0.10);
            break;
    }
}

void SolvekLiquidButtonSurface::paint(QPainter& painter, const QRectF& rect) const {
    if (shadow_) {
        paintBoxShadow(painter, rect, radius, *shadow_);
    }
    paintBody(painter, rect);
}

void SolvekLiquidButtonSurface::paintBody(QPainter& painter, const QRectF& rect) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the box, like every hairline of the shell.
    const qreal inset = borderWidth / 2;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    painter.setPen(border_.alpha() > 0 ? QPen(border_, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill_);
    painter.drawRoundedRect(box, radius - inset, radius - inset);
    painter.restore();
}

SolvekLiquidButtonSurface buildFilledButtonBackground(const QWidget* context, SolvekStates states) {
    return {solvekShellTokens(context), states, V::filled};
}

SolvekLiquidButtonSurface buildOutlinedButtonBackground(const QWidget* context,
                                                        SolvekStates states) {
    return {solvekShellTokens(context), states, V::outlined};
}

SolvekLiquidButtonSurface buildTextButtonBackground(const QWidget* context, SolvekStates states) {
    return {solvekShellTokens(context), states, V::text};
}

SolvekLiquidButtonSurface buildIconButtonBackground(const QWidget* context, SolvekStates states) {
    return {solvekShellTokens(context), states, V::icon};
}

}  // namespace tamrel
