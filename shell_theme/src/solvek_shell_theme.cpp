#include "solvek_shell_theme.h"

#include <QApplication>
#include <QWidget>

#include "solvek_colors.h"
#include "solvek_shell_style.h"

namespace tamrel {

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

const QColor kTextColor = argb(0xFFF3F6FC);
const QColor kMutedText = argb(0xFF9AA3B7);
const QColor kDisabledForeground = argb(0xFF7F8695);
const QColor kMenuFill = argb(0xF5252B38);
const QColor kMenuShadow = argb(0x7A03050A);
const QColor kMenuBorder = argb(0x42FFFFFF);
const QColor kDrawerFill = argb(0xB3171B27);
const QColor kIndicator = argb(0xFF2C3144);
const QColor kIconColor = argb(0xFF9AA5BA);

SolvekColorScheme colorScheme() {
    SolvekColorScheme c = SolvekColorScheme::darkFromSeed(argb(SolvekShellTheme::seedColor));
    c.primary = argb(0xFF6A7290);
    c.onPrimary = argb(0xFFFFFFFF);
    c.primaryContainer = argb(0xFF272B3A);
    c.onPrimaryContainer = argb(0xFFF3F6FC);
    c.secondary = argb(0xFF8A8FA5);
    c.onSecondary = argb(0xFF191D29);
    c.secondaryContainer = argb(0xFF2A2D3C);
    c.onSecondaryContainer = argb(0xFFF3F6FC);
    c.tertiary = argb(0xFF7A7484);
    c.tertiaryContainer = argb(0xFF2C2832);
    c.onTertiaryContainer = argb(0xFFF3F6FC);
    c.error = argb(0xFFE7A2A0);
    c.onError = argb(0xFF261014);
    c.errorContainer = argb(0xFF45242A);
    c.onErrorContainer = argb(0xFFF5DADB);
    c.surface = argb(0xFF0A0D15);
    c.surfaceContainerHighest = argb(0xFF141826);
    c.outline = argb(0xFF2D3444);
    c.outlineVariant = argb(0xFF1E2331);
    c.shadow = argb(0xE0000000);
    c.scrim = argb(0xC0050710);
    return c;
}

SolvekTextTheme textTheme() {
    SolvekTextTheme t = SolvekTextTheme::standard(QStringLiteral("Roboto"), kTextColor);
    struct Override {
        SolvekTextRole role;
        qreal size;
        int weight;
        std::optional<qreal> letterSpacing;
        qreal height;
    };
    using R = SolvekTextRole;
    const Override overrides[] = {
        {R::displayLarge, 40, 600, -1.0, 1.04}, {R::displayMedium, 32, 600, -0.6, 1.06},
        {R::displaySmall, 24, 600, -0.4, 1.10}, {R::headlineSmall, 20, 600, -0.2, 1.14},
        {R::titleLarge, 17, 600, {}, 1.18},     {R::titleMedium, 15, 600, {}, 1.22},
        {R::bodyLarge, 15, 400, {}, 1.42},      {R::bodyMedium, 14, 400, {}, 1.42},
        {R::bodySmall, 11, 400, {}, 1.30},      {R::labelLarge, 12, 600, {}, 1.20},
    };
    for (const Override& o : overrides) {
        SolvekTextStyle& style = t[o.role];
        style.size = o.size;
        style.weight = o.weight;
        style.height = o.height;
        if (o.letterSpacing) {
            style.letterSpacing = *o.letterSpacing;
        }
    }
    return t;
}

SolvekButtonLook buttonLook(SolvekLiquidButtonVariant variant, const QColor& foreground,
                            QRgb pressedOverlay, QRgb hoveredOverlay, QMarginsF padding,
                            QSizeF minimumSize, std::optional<SolvekTextRole> textRole) {
    SolvekButtonLook look;
    look.variant = variant;
    look.foreground = foreground;
    look.disabledForeground = kDisabledForeground;
    look.pressedOverlay = argb(pressedOverlay);
    look.hoveredOverlay = argb(hoveredOverlay);
    look.padding = padding;
    look.minimumSize = minimumSize;
    look.textRole = textRole;
    return look;
}

SolvekMenuLook menuLook(const SolvekTextTheme& text, const SolvekShellTokens& tokens) {
    SolvekMenuLook m;
    m.fill = kMenuFill;
    m.radius = 10;
    m.border = kMenuBorder;
    m.verticalPadding = 6;
    m.elevation = 18;
    m.shadow = kMenuShadow;
    m.surfaceTint = Qt::transparent;
    const SolvekTextStyle body = text[SolvekTextRole::bodyMedium].withWeight(600);
    m.textStyle = body.withColor(kTextColor);
    m.itemStyle = body.withColor(tokens.textPrimary);
    m.disabledItemStyle = body.withColor(tokens.textMuted);
    return m;
}

}  // namespace

QColor SolvekInputLook::borderColor(SolvekStates states) const {
    if (states.testFlag(SolvekState::disabled)) {
        return restingBorder;
    }
    return states.testFlag(SolvekState::focused) ? focusedBorder : enabledBorder;
}

qreal SolvekInputLook::borderWidthFor(SolvekStates states) const {
    const bool focused =
        !states.testFlag(SolvekState::disabled) && states.testFlag(SolvekState::focused);
    return focused ? focusedBorderWidth : borderWidth;
}

QColor SolvekCheckboxLook::fillFor(SolvekStates states) const {
    return states.testFlag(SolvekState::selected) ? selectedFill : fill;
}

QColor SolvekButtonLook::foregroundFor(SolvekStates states) const {
    return states.testFlag(SolvekState::disabled) ? disabledForeground : foreground;
}

QColor SolvekButtonLook::overlayFor(SolvekStates states) const {
    if (states.testFlag(SolvekState::pressed)) {
        return pressedOverlay;
    }
    if (states.testFlag(SolvekState::hovered)) {
        return hoveredOverlay;
    }
    return Qt::transparent;
}

const SolvekButtonLook& SolvekThemeData::button(SolvekLiquidButtonVariant variant) const {
    switch (variant) {
        case SolvekLiquidButtonVariant::outlined:
            return outlinedButton;
        case SolvekLiquidButtonVariant::text:
            return textButton;
        case SolvekLiquidButtonVariant::icon:
            return iconButton;
        case SolvekLiquidButtonVariant::filled:
            break;
    }
    return filledButton;
}

QPalette SolvekThemeData::palette() const {
    const SolvekColorScheme& c = colorScheme;
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, color);
    };
    both(QPalette::Window, pageBackground);
    both(QPalette::WindowText, kTextColor);
    both(QPalette::Base, c.surfaceContainerHighest);
    both(QPalette::AlternateBase, c.surfaceContainer);
    both(QPalette::Text, kTextColor);
    both(QPalette::PlaceholderText, input.hintStyle.color);
    both(QPalette::Button, extension ? extension->accentFill : c.primaryContainer);
    both(QPalette::ButtonText, filledButton.foreground);
    both(QPalette::BrightText, c.onError);
    both(QPalette::Highlight, c.primary);
    both(QPalette::HighlightedText, c.onPrimary);
    both(QPalette::Link, c.secondary);
    both(QPalette::LinkVisited, c.tertiary);
    both(QPalette::ToolTipBase, argb(kMenuFill.rgb()));
    both(QPalette::ToolTipText, kTextColor);
    both(QPalette::Light, c.surfaceBright);
    both(QPalette::Midlight, c.outline);
    both(QPalette::Mid, c.outlineVariant);
    both(QPalette::Dark, c.surfaceContainerLowest);
    both(QPalette::Shadow, c.shadow);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, kDisabledForeground);
    }
    return p;
}

SolvekThemeData SolvekShellTheme::build() {
    const SolvekShellTokens& tokens = SolvekShellTokens::dark();
    SolvekThemeData t;
    t.colorScheme = colorScheme();
    t.textTheme = textTheme();
    const SolvekTextTheme& text = t.textTheme;
    using R = SolvekTextRole;

    t.pageBackground = argb(0xFF0F1218);
    t.canvas = kMenuFill;
    t.divider = argb(0x332B3448);
    t.iconColor = kIconColor;
    t.extension = tokens;

    t.topBar = {Qt::transparent,
                kTextColor,
                0,
                0,
                Qt::transparent,
                text[R::titleLarge].withColor(kTextColor)};
    t.card = {argb(0x951D2230), argb(0x22000000), 0, Qt::transparent, QMarginsF(), 12, 0.5,
              argb(0x22FFFFFF)};
    t.drawer = {kDrawerFill, Qt::transparent, kIndicator,
                text[R::labelLarge].withWeight(600).withColor(kTextColor), kIconColor};
    t.rail = {kDrawerFill,
              true,
              true,
              kIndicator,
              text[R::labelMedium].withWeight(700).withColor(kTextColor),
              text[R::labelMedium].withWeight(600).withColor(kMutedText),
              argb(0xFF9AA3FF),
              kIconColor};
    t.listRow = {10, kMutedText, Qt::transparent};

    SolvekInputLook& in = t.input;
    in.fill = argb(0xD91D2230);
    in.dense = true;
    in.contentPadding = QMarginsF(14, 12, 14, 12);
    in.labelFloatsAutomatically = true;
    in.floatingLabelAlignment = Qt::AlignLeading;
    in.alignLabelWithHint = false;
    in.labelStyle = text[R::bodyMedium].withColor(kMutedText);
    in.hintStyle = text[R::bodyMedium].withColor(withOpacity(kMutedText, 0.82));
    in.radius = 8;
    in.restingBorder = argb(0x28FFFFFF);
    in.enabledBorder = argb(0x33FFFFFF);
    in.focusedBorder = argb(0xFF8A8FA5);
    in.borderWidth = 1.0;
    in.focusedBorderWidth = 1.4;

    t.chip = {argb(0xCC1D2230),
              argb(0xD9303650),
              QMarginsF(8, 5, 8, 5),
              argb(0x33FFFFFF),
              6,
              text[R::bodySmall].withWeight(700).withColor(kTextColor)};
    t.checkbox = {
        argb(seedColor), argb(0xFF1F2432), t.colorScheme.onPrimary, 7, argb(0xFF586175), 1.2};
    t.messageBar = {argb(0xFF1B2130), text[R::bodyMedium].withColor(argb(0xFFFFFFFF)), 8, true};
    t.popupMenu = menuLook(text, tokens);
    t.menu = menuLook(text, tokens);
    t.dropdownText = text[R::titleMedium].withWeight(600).withColor(kTextColor);
    t.dialog = {argb(0xDC171B27), Qt::transparent, 10};

    using V = SolvekLiquidButtonVariant;
    t.filledButton = buttonLook(V::filled, argb(0xFFFFFFFF), 0x12FFFFFF, 0x08FFFFFF,
                                QMarginsF(18, 12, 18, 12), QSizeF(0, 40), R::labelLarge);
    t.outlinedButton = buttonLook(V::outlined, tokens.textPrimary, 0x08000000, 0x04FFFFFF,
                                  QMarginsF(16, 11, 16, 11), QSizeF(0, 38), R::labelLarge);
    t.textButton = buttonLook(V::text, tokens.textPrimary, 0x06000000, 0x04FFFFFF,
                              QMarginsF(12, 10, 12, 10), QSizeF(0, 34), R::labelLarge);
    t.iconButton = buttonLook(V::icon, tokens.textPrimary, 0x06000000, 0x04FFFFFF,
                              QMarginsF(8, 8, 8, 8), QSizeF(38, 38), std::nullopt);
    return t;
}

void SolvekShellTheme::install() {
    auto* style = new SolvekShellStyle(build());
    QApplication::setStyle(style);  // the application takes ownership
    QApplication::setPalette(style->theme().palette());
    QApplication::setFont(style->theme().textTheme[SolvekTextRole::bodyMedium].font());
}

const SolvekThemeData* solvekThemeOf(const QWidget* context) {
    const QStyle* style = QApplication::style();
    for (const QWidget* w = context; w != nullptr; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetStyle)) {
            style = w->style();
            break;
        }
    }
    const auto* shell = qobject_cast<const SolvekShellStyle*>(style);
    return shell != nullptr ? &shell->theme() : nullptr;
}

const SolvekThemeData& solvekThemeOrDefault(const QWidget* context) {
    if (const SolvekThemeData* theme = solvekThemeOf(context)) {
        return *theme;
    }
    static const SolvekThemeData standard = SolvekShellTheme::build();
    return standard;
}

}  // namespace tamrel
