/*
 * Pins the colours and shadow that a liquid button surface derives from the dark tokens, a set of
 * states and a variant, and the variant each background builder picks. One loop builds a surface
 * for each table row and compares it with literal ARGB values, so a changed token or mix factor
 * fails under the row's name. The builders get a null context here, which leads them to the
 * fallback tokens.
 */
#include <gtest/gtest.h>

#include <optional>

#include "solvek_liquid_button_surface.h"

namespace tamrel {
namespace {

using S = SolvekState;
using V = SolvekLiquidButtonVariant;

// Colours are 0xAARRGGBB. An empty shadow demands that the surface has none; a fully transparent
// one would fail.
struct Expected {
    const char* name;
    V variant;
    SolvekStates states;
    QRgb fill;
    QRgb border;
    std::optional<SolvekBoxShadow> shadow;
};

// fromRgba keeps the alpha byte, here 0x24 at rest and 0x14 when pressed; a QColor built straight
// from a QRgb would be opaque.
const SolvekBoxShadow kResting{QColor::fromRgba(0x240A1020), QPointF(0, 3), 8};
const SolvekBoxShadow kPressed{QColor::fromRgba(0x140A1020), QPointF(0, 1), 4};

// accentFill 0xFF3C445A; mix .18 → 0xFF5F6577, mix .14 → 0xFF575E71, mix .10 → 0xFF4F566A.
const Expected kCases[] = {
    {"filled resting", V::filled, {}, 0xFF3C445A, 0xFF5F6577, kResting},
    {"filled selected only", V::filled, S::selected, 0xFF3C445A, 0xFF5F6577, kResting},
    {"filled hovered", V::filled, S::hovered, 0xFF4F566A, 0xFF575E71, kResting},
    {"filled focused", V::filled, S::focused, 0xFF4F566A, 0xFF575E71, kResting},
    {"filled pressed and hovered", V::filled, S::pressed | S::hovered, 0xDB3C445A, 0xFF575E71,
     kPressed},
    {"filled disabled and hovered", V::filled, S::disabled | S::hovered, 0x7A3C445A, 0xFF575E71,
     std::nullopt},
    {"outlined resting", V::outlined, {}, 0x181F2533, 0x1FFFFFFF, std::nullopt},
    {"outlined hovered", V::outlined, S::hovered, 0xFF212734, 0x2EFFFFFF, std::nullopt},
    {"outlined pressed", V::outlined, S::pressed, 0xFF212734, 0x1FFFFFFF, std::nullopt},
    {"outlined disabled", V::outlined, S::disabled, 0x181F2533, 0x1FFFFFFF, std::nullopt},
    {"text resting", V::text, {}, 0x00FFFFFF, 0x00000000, std::nullopt},
    {"text hovered", V::text, S::hovered, 0x14FFFFFF, 0x00000000, std::nullopt},
    {"text pressed and hovered", V::text, S::pressed | S::hovered, 0x1FFFFFFF, 0x00000000,
     std::nullopt},
    {"icon resting", V::icon, {}, 0xFF1E2430, 0x1AFFFFFF, std::nullopt},
    {"icon focused", V::icon, S::focused, 0xFF222935, 0x29FFFFFF, std::nullopt},
    {"icon pressed", V::icon, S::pressed, 0xFF222935, 0x1AFFFFFF, std::nullopt},
};

TEST(ShellLiquidButtonSurface, FillBorderAndShadowFollowVariantAndStates) {
    for (const Expected& e : kCases) {
        SCOPED_TRACE(e.name);
        // Pressed or disabled decides the fill even when hovered is set too, while a filled
        // button's border is the same for these three. The hover fill mixes towards white and
        // truncates: red 0x3C is 60, 60 + 0.10 * 195 = 79.5, stored as 79 or 0x4F.
        const SolvekLiquidButtonSurface surface(SolvekShellTokens::dark(), e.states, e.variant);
        EXPECT_EQ(surface.fill().rgba(), e.fill);
        EXPECT_EQ(surface.border().rgba(), e.border);
        // An assertion, because the values below are read through both optionals; a mismatch ends
        // the whole test, later rows included.
        ASSERT_EQ(surface.shadow().has_value(), e.shadow.has_value());
        if (e.shadow) {
            EXPECT_EQ(surface.shadow()->color.rgba(), e.shadow->color.rgba());
            EXPECT_EQ(surface.shadow()->offset, e.shadow->offset);
            EXPECT_EQ(surface.shadow()->blurRadius, e.shadow->blurRadius);
        }
    }
}

TEST(ShellLiquidButtonSurface, BuildersGiveTheirKindsVariantWithTheContextsTokens) {
    const SolvekStates states = S::hovered;
    EXPECT_EQ(buildFilledButtonBackground(nullptr, states).variant(), V::filled);
    EXPECT_EQ(buildOutlinedButtonBackground(nullptr, states).variant(), V::outlined);
    EXPECT_EQ(buildTextButtonBackground(nullptr, states).variant(), V::text);
    EXPECT_EQ(buildIconButtonBackground(nullptr, states).variant(), V::icon);
    EXPECT_EQ(buildIconButtonBackground(nullptr, states).states(), states);
    // Without a shell theme the fallback accent colours the filled surface.
    EXPECT_EQ(buildFilledButtonBackground(nullptr, {}).fill(),
              SolvekShellTokens::fallback().accentFill);
}

}  // namespace
}  // namespace tamrel
