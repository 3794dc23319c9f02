#pragma once

// The Qt style that gives standard widgets the shell's look: themed push and tool buttons on the
// liquid surface, filled text inputs, checkboxes, menus. Everything else comes from Fusion,
// coloured by the theme's palette. A menu is a see-through window with its shadow painted around
// its rounded body: its contents margins are the shadow's reach, and a menu opened at a point
// shows its body there.

#include <QColor>
#include <QMargins>
#include <QProxyStyle>
#include <QStyleOption>
#include <optional>

#include "solvek_shell_theme.h"

class QAbstractButton;
class QAction;
class QMenu;

namespace tamrel {

class SolvekShellStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit SolvekShellStyle(SolvekThemeData theme);

    const SolvekThemeData& theme() const { return theme_; }
    // The theme's tokens, or the fallback set when the theme carries none.
    const SolvekShellTokens& tokens() const;

    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawButton(const QStyleOptionButton& option, QPainter& painter,
                    const QWidget* widget) const;
    void paintButton(const QStyleOptionButton& option, const QRectF& rect,
                     SolvekLiquidButtonVariant variant, SolvekStates states, bool withShadow,
                     QPainter& painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOption* option, QPainter& painter, const QWidget* widget) const;

    SolvekThemeData theme_;
};

// Which of the four button kinds a button shows. A tonal button is a filled one. Without a kind
// set, a tool button is an icon button, a flat push button a text button and any other push
// button a filled one.
void setSolvekButtonVariant(QAbstractButton* button, SolvekLiquidButtonVariant variant);
SolvekLiquidButtonVariant solvekButtonVariant(const QWidget* button);

// Menus show their items in the popup-menu text style; the menu of a drop-down (the select
// field) uses the drop-down text style instead.
void setSolvekDropdownMenu(QMenu* menu);

// The room a popup window drawn as a menu (its PE_PanelMenu) keeps around its body for the
// menu's shadow, as a menu's contents margins do; none where see-through windows come out black.
QMargins solvekPopupMenuMargins(const QWidget* context);

// A menu item's trailing text (what follows a tab in its text) is drawn muted; this colour is
// used instead while the item is enabled, for a trailing text that carries a meaning of its own
// (a region's latency).
void setSolvekMenuTrailingColor(QAction* action, const QColor& color);
std::optional<QColor> solvekMenuTrailingColor(const QAction* action);

}  // namespace tamrel
