#include <gtest/gtest.h>

#include "solvek_colors.h"
#include "solvek_shell_tokens.h"

namespace tamrel {
namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

TEST(ShellColors, ReadableForegroundIsLightOnDarkFillsDarkOnLightOnesIgnoringAlpha) {
    const struct {
        QRgb fill;
        QRgb expected;
    } cases[] = {
        {SolvekShellTokens::dark().pillEnd.rgba(), 0xFFF4F6FB},
        {SolvekShellTokens::fallback().pillEnd.rgba(), 0xFF141926},
        {0x00000000, 0xFFF4F6FB},  // fully transparent black still counts as black
        {0x10FFFFFF, 0xFF141926},
        {0xFF3C445A, 0xFFF4F6FB},
        {0xFFF3F6FC, 0xFF141926},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.fill, 16).toStdString());
        EXPECT_EQ(resolveReadableForegroundColor(argb(c.fill)).rgba(), c.expected);
    }
}

TEST(ShellColors, MixMovesTowardOpaqueWhiteWithTClamped) {
    const QColor accent = argb(0xFF3C445A);
    const QColor translucent = argb(0x80000000);
    const struct {
        QColor color;
        qreal t;
        QRgb expected;
    } cases[] = {
        {accent, 0.0, 0xFF3C445A},      {accent, -1.0, 0xFF3C445A}, {accent, 1.0, 0xFFFFFFFF},
        {accent, 7.0, 0xFFFFFFFF},      {accent, 0.18, 0xFF5F6577}, {accent, 0.10, 0xFF4F566A},
        {translucent, 0.5, 0xBF7F7F7F},  // alpha moves toward opaque as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(mix(c.color, c.t).rgba(), c.expected);
    }
}

TEST(ShellColors, WithOpacityReplacesAlphaRoundedToTheNearestStep) {
    EXPECT_EQ(withOpacity(argb(0xFF3C445A), 0.48).rgba(), 0x7A3C445Au);
    EXPECT_EQ(withOpacity(argb(0x113C445A), 0.86).rgba(), 0xDB3C445Au);
    EXPECT_EQ(withOpacity(argb(0xFFFFFFFF), 0.10).rgba(), 0x1AFFFFFFu);
}

}  // namespace
}  // namespace tamrel
