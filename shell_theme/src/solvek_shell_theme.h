#pragma once

// The application theme: colour roles, type scale, page values and the look of every standard
// control. SolvekShellTheme::build() makes the record; install() puts it on the application as
// a Qt style (SolvekShellStyle), a palette and a font.

#include <QColor>
#include <QMarginsF>
#include <QPalette>
#include <QSizeF>
#include <optional>

#include "solvek_color_scheme.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_shell_tokens.h"
#include "solvek_states.h"
#include "solvek_text_theme.h"

class QWidget;

namespace tamrel {

struct SolvekTopBarLook {
    QColor background;
    QColor foreground;
    qreal elevation = 0;
    qreal scrolledUnderElevation = 0;
    QColor surfaceTint;
    SolvekTextStyle titleStyle;
    bool operator==(const SolvekTopBarLook&) const = default;
};

struct SolvekCardLook {
    QColor fill;
    QColor shadow;
    qreal elevation = 0;
    QColor surfaceTint;
    QMarginsF margin;
    qreal radius = 0;
    qreal borderWidth = 0;
    QColor border;
    bool operator==(const SolvekCardLook&) const = default;
};

struct SolvekDrawerLook {
    QColor background;
    QColor surfaceTint;
    QColor indicator;
    SolvekTextStyle labelStyle;
    QColor iconColor;
    bool operator==(const SolvekDrawerLook&) const = default;
};

struct SolvekRailLook {
    QColor background;
    bool labelsAlwaysShown = true;
    bool indicatorShown = true;
    QColor indicator;
    SolvekTextStyle selectedLabelStyle;
    SolvekTextStyle unselectedLabelStyle;
    QColor selectedIcon;
    QColor unselectedIcon;
    bool operator==(const SolvekRailLook&) const = default;
};

struct SolvekListRowLook {
    qreal radius = 0;
    QColor iconColor;
    QColor fill;  // transparent: rows have no fill of their own
    bool operator==(const SolvekListRowLook&) const = default;
};

struct SolvekInputLook {
    QColor fill;
    bool dense = true;
    QMarginsF contentPadding;
    bool labelFloatsAutomatically = true;
    Qt::Alignment floatingLabelAlignment = Qt::AlignLeading;
    bool alignLabelWithHint = false;
    SolvekTextStyle labelStyle;
    SolvekTextStyle hintStyle;
    qreal radius = 0;
    QColor restingBorder;  // the border when no other applies (a disabled field)
    QColor enabledBorder;
    QColor focusedBorder;
    qreal borderWidth = 1.0;
    qreal focusedBorderWidth = 1.0;

    // Disabled, then focused, then enabled.
    QColor borderColor(SolvekStates states) const;
    qreal borderWidthFor(SolvekStates states) const;

    bool operator==(const SolvekInputLook&) const = default;
};

struct SolvekChipLook {
    QColor fill;
    QColor selectedFill;
    QMarginsF padding;
    QColor border;
    qreal radius = 0;
    SolvekTextStyle labelStyle;
    bool operator==(const SolvekChipLook&) const = default;
};

struct SolvekCheckboxLook {
    QColor selectedFill;
    QColor fill;
    QColor check;
    qreal radius = 0;
    QColor border;  // drawn only while unchecked: the fill tells a checked box apart
    qreal borderWidth = 1.0;

    QColor fillFor(SolvekStates states) const;
    bool operator==(const SolvekCheckboxLook&) const = default;
};

struct SolvekMessageBarLook {
    QColor fill;
    SolvekTextStyle textStyle;
    qreal radius = 0;
    bool floating = true;
    bool operator==(const SolvekMessageBarLook&) const = default;
};

struct SolvekMenuLook {
    QColor fill;
    qreal radius = 0;
    QColor border;
    qreal verticalPadding = 0;
    qreal elevation = 0;
    QColor shadow;
    QColor surfaceTint;
    SolvekTextStyle textStyle;
    SolvekTextStyle itemStyle;
    SolvekTextStyle disabledItemStyle;
    bool operator==(const SolvekMenuLook&) const = default;
};

struct SolvekDialogLook {
    QColor fill;
    QColor surfaceTint;
    qreal radius = 0;
    bool operator==(const SolvekDialogLook&) const = default;
};

struct SolvekButtonLook {
    SolvekLiquidButtonVariant variant = SolvekLiquidButtonVariant::filled;
    QColor foreground;
    QColor disabledForeground;
    QColor pressedOverlay;
    QColor hoveredOverlay;
    QMarginsF padding;
    QSizeF minimumSize;
    std::optional<SolvekTextRole> textRole;  // icon buttons show no text
    qreal radius = 5;
    qreal elevation = 0;
    bool shrinkTouchTarget = true;
    bool ripple = false;

    // Disabled, else the normal foreground.
    QColor foregroundFor(SolvekStates states) const;
    // Pressed, then hovered, else transparent.
    QColor overlayFor(SolvekStates states) const;

    bool operator==(const SolvekButtonLook&) const = default;
};

struct SolvekThemeData {
    SolvekColorScheme colorScheme;
    SolvekTextTheme textTheme;
    QColor pageBackground;
    QColor canvas;
    QColor divider;
    QColor iconColor;
    std::optional<SolvekShellTokens> extension;  // the design tokens, when the theme has them

    SolvekTopBarLook topBar;
    SolvekCardLook card;
    SolvekDrawerLook drawer;
    SolvekRailLook rail;
    SolvekListRowLook listRow;
    SolvekInputLook input;
    SolvekChipLook chip;
    SolvekCheckboxLook checkbox;
    SolvekMessageBarLook messageBar;
    SolvekMenuLook popupMenu;
    SolvekMenuLook menu;
    SolvekTextStyle dropdownText;
    SolvekDialogLook dialog;
    SolvekButtonLook filledButton;
    SolvekButtonLook outlinedButton;
    SolvekButtonLook textButton;
    SolvekButtonLook iconButton;

    const SolvekButtonLook& button(SolvekLiquidButtonVariant variant) const;

    // The Qt palette that carries the colour roles to standard widgets.
    QPalette palette() const;

    bool operator==(const SolvekThemeData&) const = default;
};

class SolvekShellTheme {
public:
    static constexpr QRgb seedColor = 0xFF3D4258;

    // A fresh record on every call; all calls give equal records.
    static SolvekThemeData build();

    // Installs the theme on the running application: style, palette and the body-medium font.
    static void install();
};

// The theme the widget lives under: the Solvek style set on the widget or its nearest ancestor
// with a style of its own, else the application's style. Null when that style is not a
// SolvekShellStyle.
const SolvekThemeData* solvekThemeOf(const QWidget* context);

// The theme of the widget, or the freshly built one when it lives under another style.
const SolvekThemeData& solvekThemeOrDefault(const QWidget* context);

}  // namespace tamrel
