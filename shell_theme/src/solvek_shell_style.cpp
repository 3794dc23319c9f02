/*
 * Draws the shell's buttons, menus, line edits and checkboxes from a theme and leaves everything
 * else to Fusion. Polishing prepares a widget first: buttons get a shadow layer beneath them,
 * menus get a see-through window with room for their shadow. Painting then turns the style option
 * into a set of states, picks the look for the button variant or menu kind, and draws; button
 * pictures are shared under a key. Each button paint also passes its states to the shadow layer,
 * which reads them back to choose its shadow. Size calculations use the same paddings and gaps as
 * the painting, so both must change together.
 */
#include "solvek_shell_style.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <cmath>
#include <optional>

#include "solvek_colors.h"
#include "solvek_input_decoration.h"
#include "solvek_paint_cache.h"
#include "solvek_shadow.h"
#include "solvek_shadow_layer.h"
#include "solvek_window_translucency.h"

namespace tamrel {

namespace {

// These names key dynamic properties, so the state lives on the button, menu, action or shadow
// layer itself and goes away with it. An unset property reads as an invalid QVariant, which the
// code below takes as nothing chosen yet.
constexpr char kVariantProperty[] = "solvekButtonVariant";
constexpr char kDropdownProperty[] = "solvekDropdownMenu";
constexpr char kTrailingColorProperty[] = "solvekMenuTrailingColor";
constexpr char kPlacedProperty[] = "solvekMenuPlacedAt";
constexpr char kPaintedStatesProperty[] = "solvekPaintedStates";

// Sizes are in logical pixels. The menu values serve both drawMenuItem and sizeFromContents; the
// 24 pixels kept for a shortcut or a submenu arrow are written out in both places and have to stay
// equal there.
constexpr int kButtonIconSize = 18;
constexpr int kToolIconSize = 24;
constexpr qreal kIconTextGap = 8;
constexpr int kMenuItemHeight = 48;
constexpr int kMenuItemPadding = 12;
constexpr int kMenuIconSize = 24;
constexpr int kMenuMinimumWidth = 112;
constexpr int kMenuSeparatorHeight = 13;
constexpr int kCheckboxSize = 18;

// A painter that is not active has no device; 1.0 then stands for one device pixel per logical
// pixel.
qreal devicePixelRatio(const QPainter& painter) {
    return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

// The icon recoloured to the foreground: button icons always take the button's text colour.
void drawTintedIcon(QPainter& painter, const QIcon& icon, const QRectF& rect, const QColor& color) {
    // A null icon has no pixmap to tint, so nothing is drawn.
    if (icon.isNull()) {
        return;
    }
    const qreal dpr = devicePixelRatio(painter);
    const QSize size = rect.size().toSize();
    QImage image =
        icon.pixmap(size, dpr).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // SourceIn keeps the icon's alpha and replaces its colour, so soft edges stay soft. The
        // inner block ends this painter before the image is changed and drawn below.
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(dpr);
    // QIcon may return a smaller pixmap than asked for, so the drawn size comes from the image. At
    // ratio 2 an 18-pixel request gives 36 device pixels, drawn 18 wide; an icon that has only 16
    // pixels is drawn 8 wide, still centred in rect and not stretched.
    const QSizeF drawn = QSizeF(image.size()) / dpr;
    painter.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                      image);
}

// Fills without an outline, and skips the work for a fully transparent colour, as a state overlay
// or fill may be. Saving and restoring keeps the pen, brush and render hint of the caller.
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    if (color.alpha() == 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// Chooses the background builder for a variant. The filled case leaves the switch and shares the
// last return with values outside the enum, which can occur because the variant is stored as a
// plain int property.
SolvekLiquidButtonSurface buildSurface(SolvekLiquidButtonVariant variant, const QWidget* widget,
                                       SolvekStates states) {
    switch (variant) {
        case SolvekLiquidButtonVariant::outlined:
            return buildOutlinedButtonBackground(widget, states);
        case SolvekLiquidButtonVariant::text:
            return buildTextButtonBackground(widget, states);
        case SolvekLiquidButtonVariant::icon:
            return buildIconButtonBackground(widget, states);
        case SolvekLiquidButtonVariant::filled:
            break;
    }
    return buildFilledButtonBackground(widget, states);
}

// A null widget or an unset property counts as an ordinary popup menu.
bool isDropdownMenu(const QWidget* widget) {
    return widget != nullptr && widget->property(kDropdownProperty).toBool();
}

// The colour set on the action the item shows, if any; the option does not name its action, so
// it is found by where the item is.
std::optional<QColor> trailingColorOf(const QStyleOptionMenuItem& item, const QWidget* widget) {
    // QStyleOptionMenuItem carries no action, so the centre of the item's rectangle is looked up
    // in the menu. Without a QMenu, or with no action at that point, there is no colour.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const QAction* action = menu != nullptr ? menu->actionAt(item.rect.center()) : nullptr;
    return action != nullptr ? solvekMenuTrailingColor(action) : std::nullopt;
}

// A menu floats at its elevation: one soft shadow in the menu's shadow colour, as wide as the
// elevation and dropped by a third of it.
SolvekBoxShadow menuShadow(const SolvekMenuLook& look) {
    // An elevation of 9 gives a blur of 9 and a drop of 3. Both the window margins and the painted
    // shadow come from here, so the room reserved in polish fits what PE_PanelMenu draws.
    return SolvekBoxShadow{look.shadow, QPointF(0, look.elevation / 3), look.elevation};
}

// The menu's rounded body: the widget less the room its shadow takes.
QRectF menuBody(const QRect& rect, const QWidget* widget) {
    // The contents margins are the ones polish set for the shadow. When they are zero the body
    // fills the whole widget.
    return QRectF(widget != nullptr ? rect.marginsRemoved(widget->contentsMargins()) : rect);
}

// The states the button was last painted in (states forced onto its style option included),
// else the ones it is in. Disabling takes effect at once, before the button repaints.
SolvekStates shadowStates(const QAbstractButton* button) {
    // Kept apart from the painted states because those are stale between disabling the button and
    // its next paint; the flag is added to them below.
    const SolvekStates disabled = button->isEnabled() ? SolvekStates() : SolvekState::disabled;
    if (const SolvekShadowLayer* layer = SolvekShadowLayer::of(button)) {
        // The int written by noteShadowStates is turned back into flags. Before the first paint
        // the property is invalid and the states are worked out from the widget instead.
        const QVariant painted = layer->property(kPaintedStatesProperty);
        if (painted.isValid()) {
            return SolvekStates(QFlag(painted.toInt())) | disabled;
        }
    }
    QStyleOption option;
    option.initFrom(button);
    // initFrom fills in general widget states such as enabled, focus and hover, but knows nothing
    // of a button being held down, so that is added by hand.
    if (button->isDown()) {
        option.state |= QStyle::State_Sunken;
    }
    return statesFromStyle(option.state);
}

// Tells the button's shadow layer the states it is painted in; false when it has none (the
// button then paints its own shadow, inside its bounds).
bool noteShadowStates(const QWidget* widget, SolvekStates states) {
    SolvekShadowLayer* layer = SolvekShadowLayer::of(widget);
    if (layer == nullptr) {
        return false;
    }
    const int painted = static_cast<int>(states);
    // An unset property differs from any int, so the first paint is always reported. Later paints
    // in unchanged states skip the refresh.
    if (layer->property(kPaintedStatesProperty) != QVariant(painted)) {
        // The property must be written before refresh: refresh asks the shadow source set in
        // polish, which reads this property through shadowStates.
        layer->setProperty(kPaintedStatesProperty, painted);
        layer->refresh();
    }
    return true;
}

}  // namespace

// Padding, minimum size and text style depend on the variant, so the layout is told to measure
// again as well as the button to repaint. The button must not be null.
void setSolvekButtonVariant(QAbstractButton* button, SolvekLiquidButtonVariant variant) {
    button->setProperty(kVariantProperty, static_cast<int>(variant));
    button->updateGeometry();
    button->update();
}

// An explicitly set variant wins. Otherwise a tool button counts as icon, a flat push button as
// text, and everything else, null included, as filled.
SolvekLiquidButtonVariant solvekButtonVariant(const QWidget* button) {
    if (button != nullptr) {
        const QVariant value = button->property(kVariantProperty);
        if (value.isValid()) {
            return static_cast<SolvekLiquidButtonVariant>(value.toInt());
        }
        if (qobject_cast<const QToolButton*>(button) != nullptr) {
            return SolvekLiquidButtonVariant::icon;
        }
        if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->isFlat()) {
            return SolvekLiquidButtonVariant::text;
        }
    }
    return SolvekLiquidButtonVariant::filled;
}

// Mark the menu before it is polished: polish picks the look for the shadow margins at that
// moment, while painting asks for the mark each time.
void setSolvekDropdownMenu(QMenu* menu) {
    menu->setProperty(kDropdownProperty, true);
}

// Gives the room around a popup menu's body, so that callers can reckon with it when placing one.
// With a shadow reach of 15 and a drop of 3, the margins are 12 above, 18 below and 15 at each
// side. They are empty where translucent windows do not show, just as in polish.
QMargins solvekPopupMenuMargins(const QWidget* context) {
    return solvekTranslucentWindowsShow()
               ? boxShadowMargins(menuShadow(solvekThemeOrDefault(context).popupMenu))
               : QMargins();
}

// Only stores the colour; it is read when the item is next drawn, and used for the text after the
// tab while the item is enabled.
void setSolvekMenuTrailingColor(QAction* action, const QColor& color) {
    action->setProperty(kTrailingColorProperty, color);
}

// An action whose colour was never set gives none, and the caller then uses its own default.
std::optional<QColor> solvekMenuTrailingColor(const QAction* action) {
    const QVariant color = action->property(kTrailingColorProperty);
    return color.isValid() ? std::optional(color.value<QColor>()) : std::nullopt;
}

// Fusion is the base that receives whatever the overrides below pass on; QProxyStyle takes
// ownership of it. The address of theme_ is part of the picture keys, which keeps the pictures of
// two styles alive at the same time apart.
SolvekShellStyle::SolvekShellStyle(SolvekThemeData theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), theme_(std::move(theme)) {}

// A theme without its own extension uses the fallback tokens. The result is a reference, so do not
// keep it longer than the style.
const SolvekShellTokens& SolvekShellStyle::tokens() const {
    return theme_.extension ? *theme_.extension : SolvekShellTokens::fallback();
}

// Replaces the palette as a whole, so colours set in the incoming one are not kept.
void SolvekShellStyle::polish(QPalette& palette) {
    palette = theme_.palette();
}

// Sets up what painting relies on: hover tracking, the button's shadow layer, and the menu's
// window attributes, margins and event filter. A step added here that changes the widget needs its
// counterpart in unpolish.
void SolvekShellStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
        qobject_cast<QLineEdit*>(widget) != nullptr) {
        // With this attribute Qt repaints the widget when the mouse enters or leaves; without it
        // the hovered look could appear late or stay behind.
        widget->setAttribute(Qt::WA_Hover);
    }
    if (qobject_cast<QPushButton*>(widget) != nullptr ||
        qobject_cast<QToolButton*>(widget) != nullptr) {
        // A filled button's shadow falls past its bounds.
        auto* button = static_cast<QAbstractButton*>(widget);
        // The source works out variant and states afresh on each call, so a refresh picks up
        // changes to either. Polishing the same button again replaces the source and adds no
        // second layer.
        SolvekShadowLayer::attach(button, SolvekLiquidButtonSurface::radius, [button] {
            return buildSurface(solvekButtonVariant(button), button, shadowStates(button)).shadow();
        });
    }
    if (qobject_cast<QMenu*>(widget) != nullptr) {
        // The rounded body and the shadow around it need the window to be see-through; the
        // menu grows by the shadow's reach (its items keep their place inside the body).
        // Where see-through windows come out black, the menu goes without its shadow.
        widget->setAttribute(Qt::WA_TranslucentBackground);
        // The look must be chosen by the same test as in PE_PanelMenu, otherwise the margins would
        // not match the shadow painted into them.
        const SolvekMenuLook& look = isDropdownMenu(widget) ? theme_.menu : theme_.popupMenu;
        widget->setContentsMargins(
            solvekTranslucentWindowsShow() ? boxShadowMargins(menuShadow(look)) : QMargins());
        // The filter catches the Show event, where the window is shifted by the margins.
        // Installing it again on the same menu does not make it run twice.
        widget->installEventFilter(this);
    }
}

// Takes back the shadow layer and the menu changes before the base style does its own part.
// Deleting is harmless for a widget without a layer, because the lookup then gives null.
void SolvekShellStyle::unpolish(QWidget* widget) {
    delete SolvekShadowLayer::of(widget);
    if (qobject_cast<QMenu*>(widget) != nullptr) {
        widget->removeEventFilter(this);
        widget->setContentsMargins(QMargins());
        widget->setAttribute(Qt::WA_TranslucentBackground, false);
    }
    QProxyStyle::unpolish(widget);
}

// Moves a menu window up and left by its shadow margins. Opened at (200, 100) with margins of 15
// left and 12 above, it goes to (185, 88), so its body starts at (200, 100). Qt sends this event
// just before the window appears, so no jump is seen.
bool SolvekShellStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Whoever opens a menu at a point means its body to start there, not its shadow.
        // A menu shown again where it was left has been moved already.
        auto* menu = qobject_cast<QMenu*>(watched);
        // Holds the position after the last shift. Equal to the present one, it means that the
        // menu was not placed anew, and shifting again would make it creep with each showing.
        const QVariant placed = menu != nullptr ? menu->property(kPlacedProperty) : QVariant();
        if (menu != nullptr && menu->isWindow() &&
            !(placed.isValid() && placed.toPoint() == menu->pos())) {
            // A menu embedded in another widget is no window and stays where its parent put it.
            // When the margins are empty the move changes nothing.
            const QMargins margins = menu->contentsMargins();
            menu->move(menu->pos() - QPoint(margins.left(), margins.top()));
            // Must follow the move, so that the shifted position is the one remembered.
            menu->setProperty(kPlacedProperty, menu->pos());
        }
    }
    // The event is not consumed; the menu still handles its own Show.
    return QProxyStyle::eventFilter(watched, event);
}

void SolvekShellStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case PE_PanelButtonCommand:
        case PE_PanelButtonTool:
        case PE_FrameFocusRect:
        case PE_FrameLineEdit:
            // Buttons paint their whole body in drawControl, line edits in PE_PanelLineEdit;
            // focus shows as the focused state.
            return;
        case PE_FrameMenu: {
            // The body's border is drawn at the end of PE_PanelMenu, because Qt's frame rectangle
            // would include the shadow margins.
            if (qobject_cast<const QMenu*>(widget) != nullptr) {
                // A menu's frame edge is its shadow's; the body's border goes with the body.
                return;
            }
            const SolvekMenuLook& look = isDropdownMenu(widget) ? theme_.menu : theme_.popupMenu;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(look.border, 1.0));
            painter->setBrush(Qt::NoBrush);
            // A 1-wide pen straddles its path, so the path lies half a pixel inside to fill
            // exactly the outermost pixel. The radius shrinks alike: with a look radius of 12 the
            // path uses 11.5, and the stroke's outer edge is back at 12.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5),
                                     look.radius - 0.5, look.radius - 0.5);
            painter->restore();
            return;
        }
        // The order matters: clear the window, lay the shadow outside the body, fill the body,
        // then draw the border over the fill's edge.
        case PE_PanelMenu: {
            const SolvekMenuLook& look = isDropdownMenu(widget) ? theme_.menu : theme_.popupMenu;
            const QRectF body = menuBody(option->rect, widget);
            // The widget's rectangle minus the rounded body, used as the clip for the shadow. It
            // includes the small corner areas beside the body's curves, where the shadow has to
            // show too.
            QPainterPath outside;
            outside.addRect(QRectF(option->rect));
            QPainterPath shape;
            shape.addRoundedRect(body, look.radius, look.radius);
            outside = outside.subtracted(shape);
            painter->save();
            // Source mode writes the transparent pixels themselves; with normal blending a
            // transparent fill would change nothing, and repeated paints would pile the
            // translucent shadow and fill up. Normal blending returns before the shadow is laid.
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->fillRect(option->rect, Qt::transparent);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            // Only around the body: the translucent fill shows the window below, not the shadow.
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setClipPath(outside);
            paintBoxShadow(*painter, body, look.radius, menuShadow(look));
            // Drops the clip, which would otherwise keep the body's fill from being painted.
            painter->restore();
            fillRounded(*painter, body, look.radius, look.fill);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(look.border, 1.0));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), look.radius - 0.5,
                                     look.radius - 0.5);
            painter->restore();
            return;
        }
        case PE_PanelLineEdit: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            // A line edit with its frame switched off reports a line width of 0 and gets no
            // container. Framed ones report the 1 that pixelMetric returns for
            // PM_DefaultFrameWidth.
            if (frame != nullptr && frame->lineWidth > 0) {
                paintInputContainer(*painter, option->rect, theme_.input,
                                    statesFromStyle(option->state, false));
            }
            return;
        }
        case PE_IndicatorCheckBox: {
            const SolvekCheckboxLook& look = theme_.checkbox;
            const SolvekStates states = statesFromStyle(option->state);
            // The undecided state of a three-state box is filled like a checked one, but gets a
            // dash instead of a tick.
            const bool partial = option->state.testFlag(State_NoChange);
            const bool checked = states.testFlag(SolvekState::selected) || partial;
            // The outline's stroke runs half outside its path, so the box is drawn slightly
            // smaller than the indicator. An 18-pixel indicator gives a box from 0.6 to 17.4.
            const QRectF box = QRectF(option->rect).adjusted(0.6, 0.6, -0.6, -0.6);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(checked ? look.selectedFill : look.fill);
            // A filled box has no border; its fill alone marks the edge.
            painter->setPen(checked ? QPen(Qt::NoPen) : QPen(look.border, look.borderWidth));
            painter->drawRoundedRect(box, look.radius, look.radius);
            if (checked) {
                const QRectF r = option->rect;
                QPen pen(look.check, 2.0);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter->setPen(pen);
                painter->setBrush(Qt::NoBrush);
                // Maps fractions of the indicator to points, so the mark scales with it. At 18
                // pixels the tick runs from (4.5, 9.36) through (7.74, 12.42) to (13.68, 5.94),
                // and the dash from 4.86 to 13.14 at half height.
                auto at = [&r](qreal x, qreal y) {
                    return QPointF(r.left() + x * r.width(), r.top() + y * r.height());
                };
                if (partial) {
                    painter->drawLine(at(0.27, 0.5), at(0.73, 0.5));
                } else {
                    const QPointF mark[] = {at(0.25, 0.52), at(0.43, 0.69), at(0.76, 0.33)};
                    painter->drawPolyline(mark, 3);
                }
            }
            painter->restore();
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

// Draws a push button through a shared picture. The picture is made at the origin and then placed
// at the button's corner, so buttons that agree in key, size and pixel ratio can share it wherever
// they stand.
void SolvekShellStyle::drawButton(const QStyleOptionButton& option, QPainter& painter,
                                  const QWidget* widget) const {
    const SolvekLiquidButtonVariant variant = solvekButtonVariant(widget);
    const SolvekStates states = statesFromStyle(option.state);
    // Has to run on each paint and so stays outside the picture's function, which is not needed
    // when a picture is at hand. The result goes into the key, since a picture with its own shadow
    // differs from one without.
    const bool shadowAround = noteShadowStates(widget, states);
    // The label goes last: placeholders in it must not take the numbers.
    const QString key = QStringLiteral("push|%1|%2|%3|%4|%5x%6|%7|%8|")
                            .arg(static_cast<int>(shadowAround))
                            .arg(static_cast<int>(variant))
                            .arg(static_cast<int>(states))
                            .arg(option.icon.cacheKey())
                            .arg(option.iconSize.width())
                            .arg(option.iconSize.height())
                            .arg(tokensHash(solvekShellTokens(widget)))
                            .arg(reinterpret_cast<quintptr>(&theme_)) +
                        option.text;
    const QRect rect = option.rect;
    // Size and pixel ratio are handed over beside the key and need no place in it. Anything new
    // that paintButton lets influence the drawing does, otherwise a picture made for another look
    // would be reused.
    const QImage& picture =
        sharedPicture(key, rect.size(), devicePixelRatio(painter), [&](QPainter& p) {
            paintButton(option, QRectF(QPointF(0, 0), QSizeF(rect.size())), variant, states,
                        !shadowAround, p, widget);
        });
    painter.drawImage(rect.topLeft(), picture);
}

// Paints in layers: surface, state overlay, then icon and label in the foreground colour.
// withShadow is false when a shadow layer paints the shadow around the button, which would
// otherwise show twice.
void SolvekShellStyle::paintButton(const QStyleOptionButton& option, const QRectF& rect,
                                   SolvekLiquidButtonVariant variant, SolvekStates states,
                                   bool withShadow, QPainter& painter,
                                   const QWidget* widget) const {
    const SolvekButtonLook& look = theme_.button(variant);
    const SolvekLiquidButtonSurface surface = buildSurface(variant, widget, states);
    if (withShadow) {
        surface.paint(painter, rect);
    } else {
        surface.paintBody(painter, rect);
    }
    // The state layer tints the surface, so it lies over the body and under the content.
    fillRounded(painter, rect, look.radius, look.overlayFor(states));

    const QColor foreground = look.foregroundFor(states);
    // A look without a text role takes the widget's own font. sizeFromContents chooses the font in
    // the same way, so the measured label is the drawn one.
    const QFont font = look.textRole ? theme_.textTheme[*look.textRole].font()
                                     : (widget != nullptr ? widget->font() : QFont());
    const QFontMetricsF metrics(font);
    const QRectF content = rect.marginsRemoved(look.padding);
    const bool hasIcon = !option.icon.isNull();
    const QSizeF iconSize = hasIcon ? QSizeF(option.iconSize) : QSizeF();
    // The gap only exists between an icon and a label; a button with one of them alone stays
    // centred.
    const qreal gap = hasIcon && !option.text.isEmpty() ? kIconTextGap : 0;
    // The label gets what icon and gap leave inside the padding: of 100 pixels an 18-wide icon and
    // the gap of 8 leave 74. The lower bound of 0 covers buttons narrower than their icon.
    const qreal textRoom = std::max<qreal>(0, content.width() - iconSize.width() - gap);
    const QString text =
        metrics.elidedText(option.text, Qt::ElideRight, textRoom, Qt::TextShowMnemonic);
    // Measured with the mnemonic flag, so the ampersand that marks the shortcut letter takes no
    // room. The elided text is measured, not the full one, to keep the content centred.
    const qreal textWidth = metrics.size(Qt::TextShowMnemonic, text).width();
    const qreal total = iconSize.width() + gap + textWidth;
    // Icon and label are centred as one group. In a 160-wide button with an 18-wide icon and a
    // 50-wide label the group is 76 wide and starts at 42; the label starts at 68.
    qreal x = rect.center().x() - total / 2;

    if (hasIcon) {
        drawTintedIcon(painter, option.icon,
                       QRectF(QPointF(x, rect.center().y() - iconSize.height() / 2), iconSize),
                       foreground);
        x += iconSize.width() + gap;
    }
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(foreground);
        // The extra pixel leaves room for rounding, so that the last letter is not clipped.
        painter.drawText(QRectF(x, rect.top(), textWidth + 1, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    }
}

// Lays out an item from both ends: x moves right past the icon, right moves left past the arrow
// and the shortcut, and the label takes what remains. sizeFromContents adds up the same parts.
void SolvekShellStyle::drawMenuItem(const QStyleOption* option, QPainter& painter,
                                    const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Without menu item data there is nothing to lay out, so nothing is drawn.
    if (item == nullptr) {
        return;
    }
    const bool dropdown = isDropdownMenu(widget);
    const SolvekMenuLook& look = dropdown ? theme_.menu : theme_.popupMenu;
    const QRectF rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter.fillRect(QRectF(rect.left(), rect.center().y(), rect.width(), 1), theme_.divider);
        return;
    }
    // The area without items keeps the body painted by PE_PanelMenu.
    if (item->menuItemType == QStyleOptionMenuItem::EmptyArea) {
        return;
    }
    const bool enabled = item->state.testFlag(State_Enabled);
    // Only enabled items are highlighted: a thin wash of the item's text colour over the body.
    if (enabled && item->state.testFlag(State_Selected)) {
        painter.fillRect(rect, withOpacity(look.itemStyle.color, 0.08));
    }

    qreal x = rect.left() + kMenuItemPadding;
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap =
            item->icon.pixmap(QSize(kMenuIconSize, kMenuIconSize), devicePixelRatio(painter), mode);
        painter.drawPixmap(QPointF(x, rect.center().y() - kMenuIconSize / 2.0), pixmap);
        // With an icon the label starts at 12 + 24 + 12 = 48 pixels from the item's left edge,
        // without one at 12.
        x += kMenuIconSize + kMenuItemPadding;
    }

    const SolvekTextStyle base = dropdown ? theme_.dropdownText : look.itemStyle;
    // Enabled dropdown items take the primary text token and other menus the item style's colour.
    // Disabled items use the disabled style in both kinds.
    const QColor color = enabled ? (dropdown ? tokens().textPrimary : look.itemStyle.color)
                                 : look.disabledItemStyle.color;
    const QFont font = base.font();
    const QFontMetricsF metrics(font);
    QString label = item->text;
    QString shortcut;
    // Qt joins label and shortcut with a tab: "Copy\tCtrl+C" splits into "Copy" and "Ctrl+C". The
    // shortcut has to be taken first, because the next line cuts it off the label.
    if (const auto tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = label.mid(tab + 1);
        label = label.left(tab);
    }
    qreal right = rect.right() - kMenuItemPadding;
    // The font, pen and render hint set from here on are undone at the end, so they do not leak
    // into the next item.
    painter.save();
    painter.setFont(font);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // In an item 200 wide the right limit is 188 and the arrow's tip lies at 184. The arrow
        // takes 24 pixels in all, which leaves 164 as the limit for the text.
        const QPointF tip(right - 4, rect.center().y());
        QPainterPath arrow;
        arrow.moveTo(tip + QPointF(-5, -5));
        arrow.lineTo(tip);
        arrow.lineTo(tip + QPointF(-5, 5));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 1.6));
        painter.drawPath(arrow);
        right -= 24;
    }
    if (!shortcut.isEmpty()) {
        // A colour set on the action applies only while the item is enabled. Otherwise, and by
        // default, the shortcut has the disabled text colour, which sets it back from the label.
        const std::optional<QColor> trailing =
            enabled ? trailingColorOf(*item, widget) : std::nullopt;
        painter.setPen(trailing.value_or(look.disabledItemStyle.color));
        const qreal width = metrics.horizontalAdvance(shortcut);
        painter.drawText(QRectF(right - width, rect.top(), width + 1, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, shortcut);
        right -= width + 24;
    }
    painter.setPen(color);
    // In an item narrower than its parts the width stops at 0 instead of going negative, and the
    // label is elided to fit.
    const QRectF textRect(x, rect.top(), std::max<qreal>(0, right - x), rect.height());
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
        metrics.elidedText(label, Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic));
    painter.restore();
}

// Push buttons are drawn whole here, so the base style never gets to split them into bevel and
// label. An option of another type than expected for a push button goes to the base style.
void SolvekShellStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case CE_PushButton:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                drawButton(*button, *painter, widget);
                return;
            }
            break;
        case CE_MenuItem:
            drawMenuItem(option, *painter, widget);
            return;
        case CE_MenuEmptyArea:
            return;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SolvekShellStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    // Only tool buttons with a matching option are drawn here; other complex controls, such as
    // scroll bars or combo boxes, stay with the base style.
    if (control != CC_ToolButton || tool == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const SolvekLiquidButtonVariant variant = solvekButtonVariant(widget);
    const SolvekStates states = statesFromStyle(tool->state);
    // As for push buttons, the states are reported on each paint, outside the picture's function.
    const bool shadowAround = noteShadowStates(widget, states);
    // The prefix keeps tool buttons apart from push buttons in the shared pictures. The tool
    // button style belongs to the key because it decides between text and icon below. The text
    // comes last, for the same reason as in drawButton.
    const QString key = QStringLiteral("tool|%1|%2|%3|%4|%5|%6x%7|%8|%9|")
                            .arg(static_cast<int>(shadowAround))
                            .arg(static_cast<int>(variant))
                            .arg(static_cast<int>(states))
                            .arg(static_cast<int>(tool->toolButtonStyle))
                            .arg(tool->icon.cacheKey())
                            .arg(tool->iconSize.width())
                            .arg(tool->iconSize.height())
                            .arg(tokensHash(solvekShellTokens(widget)))
                            .arg(reinterpret_cast<quintptr>(&theme_)) +
                        tool->text;
    const QImage& picture =
        sharedPicture(key, tool->rect.size(), devicePixelRatio(*painter), [&](QPainter& p) {
            const SolvekButtonLook& look = theme_.button(variant);
            const QRectF rect(QPointF(0, 0), QSizeF(tool->rect.size()));
            const SolvekLiquidButtonSurface surface = buildSurface(variant, widget, states);
            if (shadowAround) {
                surface.paintBody(p, rect);
            } else {
                surface.paint(p, rect);
            }
            fillRounded(p, rect, look.radius, look.overlayFor(states));
            const QColor foreground = look.foregroundFor(states);
            // Text is drawn for a text-only button or one without an icon; otherwise the icon
            // stands alone. The return leaves only the picture's function, so the finished picture
            // is still drawn afterwards.
            if (tool->toolButtonStyle == Qt::ToolButtonTextOnly || tool->icon.isNull()) {
                p.setPen(foreground);
                p.drawText(rect, Qt::AlignCenter | Qt::TextShowMnemonic, tool->text);
                return;
            }
            const QSizeF iconSize(tool->iconSize);
            drawTintedIcon(
                p, tool->icon,
                QRectF(rect.center() - QPointF(iconSize.width() / 2, iconSize.height() / 2),
                       iconSize),
                foreground);
        });
    painter->drawImage(tool->rect.topLeft(), picture);
}

// Measures with the paddings, gaps and fonts that the drawing uses. If the two drift apart, labels
// are elided although there is space, or widgets grow too wide.
QSize SolvekShellStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& size, const QWidget* widget) const {
    switch (type) {
        case CT_PushButton: {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (button == nullptr) {
                break;
            }
            const SolvekButtonLook& look = theme_.button(solvekButtonVariant(widget));
            const QFont font = look.textRole ? theme_.textTheme[*look.textRole].font()
                                             : (widget != nullptr ? widget->font() : QFont());
            const qreal lineHeight =
                look.textRole ? theme_.textTheme[*look.textRole].lineHeight() : 0;
            const QSizeF text = QFontMetricsF(font).size(Qt::TextShowMnemonic, button->text);
            const bool hasIcon = !button->icon.isNull();
            const qreal iconWidth = hasIcon ? button->iconSize.width() : 0;
            const qreal iconHeight = hasIcon ? button->iconSize.height() : 0;
            const qreal gap = hasIcon && !button->text.isEmpty() ? kIconTextGap : 0;
            // With 16 of padding at each side, an 18-wide icon, the gap of 8 and a 50-wide label
            // the width is 108; a minimum width of 120 would win over that.
            const qreal width =
                look.padding.left() + iconWidth + gap + text.width() + look.padding.right();
            const qreal height =
                look.padding.top() + std::max(lineHeight, iconHeight) + look.padding.bottom();
            // Rounded up, because losing a fraction of a pixel would be enough for paintButton to
            // elide the label.
            return QSize(static_cast<int>(std::ceil(std::max(width, look.minimumSize.width()))),
                         static_cast<int>(std::ceil(std::max(height, look.minimumSize.height()))));
        }
        case CT_ToolButton: {
            const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            if (tool == nullptr) {
                break;
            }
            const SolvekButtonLook& look = theme_.button(solvekButtonVariant(widget));
            const qreal width = look.padding.left() + tool->iconSize.width() + look.padding.right();
            const qreal height =
                look.padding.top() + tool->iconSize.height() + look.padding.bottom();
            return QSize(static_cast<int>(std::ceil(std::max(width, look.minimumSize.width()))),
                         static_cast<int>(std::ceil(std::max(height, look.minimumSize.height()))));
        }
        case CT_MenuItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item == nullptr) {
                break;
            }
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                // Keeps the proposed width and sets only the height; drawMenuItem puts the line in
                // the middle of it.
                return QSize(size.width(), kMenuSeparatorHeight);
            }
            const bool dropdown = isDropdownMenu(widget);
            const QFont font = (dropdown ? theme_.dropdownText : theme_.popupMenu.itemStyle).font();
            const QFontMetricsF metrics(font);
            QString label = item->text;
            qreal extra = 0;
            if (const auto tab = label.indexOf(QLatin1Char('\t')); tab >= 0) {
                // The 24 is the space that drawMenuItem leaves between label and shortcut.
                extra += metrics.horizontalAdvance(label.mid(tab + 1)) + 24;
                label = label.left(tab);
            }
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
                extra += 24;
            }
            if (!item->icon.isNull()) {
                extra += kMenuIconSize + kMenuItemPadding;
            }
            // A 60-wide label with a 40-wide shortcut needs 24 + 64 + 60 = 148 pixels. When drawn
            // at that width, the label's room runs from 12 to 72, which is its 60 again.
            const qreal width =
                2 * kMenuItemPadding + extra + metrics.size(Qt::TextShowMnemonic, label).width();
            return QSize(std::max(kMenuMinimumWidth, static_cast<int>(std::ceil(width))),
                         kMenuItemHeight);
        }
        case CT_LineEdit: {
            const SolvekInputLook& look = theme_.input;
            const qreal height = look.contentPadding.top() +
                                 theme_.textTheme[SolvekTextRole::bodyLarge].lineHeight() +
                                 look.contentPadding.bottom();
            // The base style's size is widened by the horizontal padding, which subElementRect
            // takes off again for framed edits. The height is the larger of the two: padding of 12
            // above and below a 24-high line gives 48, even if the base asks for 30.
            const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
            return QSize(base.width() + static_cast<int>(look.contentPadding.left() +
                                                         look.contentPadding.right()),
                         std::max(base.height(), static_cast<int>(std::ceil(height))));
        }
        default:
            break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int SolvekShellStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const {
    switch (metric) {
        case PM_ButtonIconSize:
            // The default icon size depends on the widget's class and not on its variant: 24 for
            // tool buttons, 18 for others.
            return qobject_cast<const QToolButton*>(widget) != nullptr ? kToolIconSize
                                                                       : kButtonIconSize;
        // With no shift the content stays put while the button is pressed; the pressed state shows
        // through the look. The margin is 0 because the padding comes from the look.
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
        case PM_ButtonMargin:
            return 0;
        case PM_DefaultFrameWidth:
            // A width above 0 is what marks a line edit as framed in PE_PanelLineEdit and
            // subElementRect, so it must not become 0.
            if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
                return 1;
            }
            break;
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return kCheckboxSize;
        // The vertical margin below counts on this 1: a padding of 8 becomes a margin of 7 plus
        // the frame.
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            // With the 1-wide frame the items start the padding away from the menu's edge.
            return static_cast<int>(theme_.popupMenu.verticalPadding) - 1;
        case PM_SmallIconSize:
            // Only menus get the larger icon, so that the column Qt reserves fits the size
            // drawMenuItem draws.
            if (qobject_cast<const QMenu*>(widget) != nullptr) {
                return kMenuIconSize;
            }
            break;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int SolvekShellStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_LineEdit_PasswordCharacter:
            return 0x2022;  // •
        // No mask: the rounded corners come from the translucent window, and a mask would cut
        // their soft edges and the shadow. The triggered item does not flash either.
        case SH_Menu_Mask:
        case SH_Menu_FlashTriggeredItem:
            return 0;
        default:
            break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect SolvekShellStyle::subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const {
    if (element == SE_LineEditContents) {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame != nullptr && frame->lineWidth > 0) {
            // The editor keeps a 2-pixel margin of its own inside this rectangle.
            const int side = static_cast<int>(theme_.input.contentPadding.left()) - 2;
            // With a left padding of 16 the rectangle moves in by 14, and the editor's own 2 make
            // up the rest. The left padding is used on both sides, and the full height is kept.
            return option->rect.adjusted(side, 0, -side, 0);
        }
        // A frameless edit, or an option of another type, has no container and therefore no
        // padding.
        return option->rect;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

}  // namespace tamrel
