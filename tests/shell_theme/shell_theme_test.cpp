/*
 * Tests the shell theme at two levels: as plain data, by asking a built theme for colours and
 * widths per set of states, and as pixels, by painting real widgets through the shell style into
 * an image. The data tests compare exactly. The pixel tests share a fixture that owns the style;
 * they dress a widget with it, render it and sample points where no text is drawn.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <cstdlib>

#include "solvek_colors.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"

namespace tamrel {
namespace {

using S = SolvekState;

// Paints without DrawWindowBackground, so no window colour lies behind the widget and a
// translucent fill keeps its own alpha.
QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and translucent painting would blend with it.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Premultiplied storage loses a little precision on translucent pixels.
void expectNear(QRgb actual, QRgb expected) {
    // For example, red 60 at alpha 122 is stored as 60 * 122 / 255 = 28.7, rounded to 29, and
    // comes back as 29 * 255 / 122 = 60.6.
    EXPECT_LE(std::abs(qAlpha(actual) - qAlpha(expected)), 1);
    EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), 2);
    EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), 2);
    EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), 2);
}

TEST(ShellTheme, BuildsEqualRecordsWithAReadableGeneratedScheme) {
    const SolvekThemeData theme = SolvekShellTheme::build();
    EXPECT_EQ(theme, SolvekShellTheme::build());
    // Stops here if the tokens are absent, since the next line dereferences them.
    ASSERT_TRUE(theme.extension.has_value());
    EXPECT_EQ(*theme.extension, SolvekShellTokens::dark());
    // Roles the theme leaves to the seed scheme still give light text on dark surfaces.
    const SolvekColorScheme& c = theme.colorScheme;
    for (const QColor& surface :
         {c.surfaceDim, c.surfaceContainerLow, c.surfaceContainer, c.surfaceContainerHigh}) {
        EXPECT_TRUE(isDarkColor(surface));
    }
    EXPECT_FALSE(isDarkColor(c.onSurface));
    EXPECT_FALSE(isDarkColor(c.onSurfaceVariant));
    EXPECT_FALSE(isDarkColor(c.inverseSurface));
}

TEST(ShellTheme, ButtonForegroundAndOverlayTakeTheFirstStatePresent) {
    const SolvekThemeData theme = SolvekShellTheme::build();
    const struct {
        const char* name;
        // Refers into the theme above, which therefore has to outlive the table.
        const SolvekButtonLook& look;
        SolvekStates states;
        QRgb foreground;
        QRgb overlay;
    } cases[] = {
        {"filled resting", theme.filledButton, {}, 0xFFFFFFFF, 0x00000000},
        {"filled pressed and hovered", theme.filledButton, S::pressed | S::hovered, 0xFFFFFFFF,
         0x12FFFFFF},
        {"filled hovered", theme.filledButton, S::hovered, 0xFFFFFFFF, 0x08FFFFFF},
        {"filled focused has no overlay", theme.filledButton, S::focused, 0xFFFFFFFF, 0x00000000},
        {"filled disabled", theme.filledButton, S::disabled, 0xFF7F8695, 0x00000000},
        {"outlined pressed", theme.outlinedButton, S::pressed | S::hovered, 0xFFF3F6FC, 0x08000000},
        {"text pressed", theme.textButton, S::pressed, 0xFFF3F6FC, 0x06000000},
        {"icon hovered", theme.iconButton, S::hovered, 0xFFF3F6FC, 0x04FFFFFF},
        {"icon disabled and pressed", theme.iconButton, S::disabled | S::pressed, 0xFF7F8695,
         0x06000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Foreground and overlay rank the states separately: for an icon button that is disabled
        // and pressed, disabled gives the foreground 0xFF7F8695 while pressed still gives the
        // overlay 0x06000000.
        EXPECT_EQ(c.look.foregroundFor(c.states).rgba(), c.foreground);
        EXPECT_EQ(c.look.overlayFor(c.states).rgba(), c.overlay);
    }
}

TEST(ShellTheme, InputBorderAndCheckboxFillFollowStates) {
    const SolvekThemeData theme = SolvekShellTheme::build();
    const struct {
        SolvekStates states;
        QRgb color;
        qreal width;
    } borders[] = {
        {{}, 0x33FFFFFF, 1.0},
        {S::hovered, 0x33FFFFFF, 1.0},
        {S::focused, 0xFF8A8FA5, 1.4},
        {S::disabled | S::focused, 0x28FFFFFF, 1.0},
    };
    for (const auto& b : borders) {
        SCOPED_TRACE(static_cast<int>(b.states));
        // Disabled outranks focused for both colour and width, and hovering alone leaves the
        // resting border.
        EXPECT_EQ(theme.input.borderColor(b.states).rgba(), b.color);
        EXPECT_EQ(theme.input.borderWidthFor(b.states), b.width);
    }
    EXPECT_EQ(theme.checkbox.fillFor(S::selected).rgba(), SolvekShellTheme::seedColor);
    EXPECT_EQ(theme.checkbox.fillFor({}).rgba(), 0xFF1F2432u);
}

class ShellStyle : public ::testing::Test {
protected:
    // Each widget gets the style directly; the test application keeps its own.
    template <typename W>
    void styled(W& widget) {
        // setStyle takes no ownership. The fixture's style outlives the widgets, as they are
        // locals of the test bodies.
        widget.setStyle(&style_);
        widget.setPalette(style_.theme().palette());
    }

    SolvekShellStyle style_{SolvekShellTheme::build()};
};

TEST_F(ShellStyle, MasksPasswordsWithBullets) {
    QLineEdit edit;
    styled(edit);
    edit.setEchoMode(QLineEdit::Password);
    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(edit.displayText(), QString(3, QChar(0x2022)));
}

TEST_F(ShellStyle, PaintsFilledButtonsOnTheirSurface) {
    QPushButton button;
    styled(button);
    button.resize(100, 40);
    // The button has no label, so its centre shows the bare surface.
    expectNear(render(button).pixel(50, 20), 0xFF3C445A);

    // Disabled: the accent at 0.48 and no shadow beneath it.
    button.setEnabled(false);
    const QImage disabled = render(button);
    // 0.48 * 255 = 122.4, stored as 122 or 0x7A. A shadow beneath would raise the alpha past the
    // tolerance of 1.
    expectNear(disabled.pixelColor(50, 20).rgba(), 0x7A3C445A);
}

// The state layer tints the body it lies on: a hovered filled button shows the hover overlay
// over its opaque hovered fill, which would hide it if it lay beneath.
TEST_F(ShellStyle, LaysTheStateOverlayOverTheButtonSurface) {
    QPushButton button;
    styled(button);
    button.resize(100, 40);
    // Style options read hover from this attribute, so no real pointer is needed.
    button.setAttribute(Qt::WA_UnderMouse);
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    expected.fill(mix(QColor::fromRgba(0xFF3C445A), 0.10));
    {
        // The scope ends the painting before the pixel is read. The overlay lifts red from 79 to
        // about 84, more than expectNear forgives, so a missing overlay fails.
        QPainter painter(&expected);
        painter.fillRect(expected.rect(), QColor::fromRgba(0x08FFFFFF));
    }
    expectNear(render(button).pixel(50, 20), expected.pixel(0, 0));
}

TEST_F(ShellStyle, ButtonsKeepTheirKindsMinimumSizes) {
    const struct {
        SolvekLiquidButtonVariant variant;
        int height;
    } kinds[] = {
        {SolvekLiquidButtonVariant::filled, 40},
        {SolvekLiquidButtonVariant::outlined, 38},
        {SolvekLiquidButtonVariant::text, 35},  // 10 + 14.4 line + 10 exceeds the minimum 34
    };
    for (const auto& k : kinds) {
        QPushButton button(QStringLiteral("Go"));
        styled(button);
        setSolvekButtonVariant(&button, k.variant);
        EXPECT_EQ(button.sizeHint().height(), k.height);
    }
    QToolButton icon;
    styled(icon);
    icon.setIconSize(QSize(18, 18));
    EXPECT_EQ(icon.sizeHint(), QSize(38, 38));
}

TEST_F(ShellStyle, FillsACheckedCheckboxWithTheSeedColour) {
    QCheckBox box;
    styled(box);
    box.setChecked(true);
    box.resize(box.sizeHint());
    QStyleOptionButton option;
    // Filled in after the resize, so that the indicator is located in the same rectangle that is
    // painted.
    option.initFrom(&box);
    const QRect indicator = style_.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QImage image = render(box);
    // Above the check mark, inside the rounded box.
    EXPECT_EQ(image.pixel(indicator.center().x(), indicator.top() + 3),
              SolvekShellTheme::seedColor);
}

}  // namespace
}  // namespace tamrel
