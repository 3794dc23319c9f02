/*
 * Checks the two token sets as data, the interpolation between them and the search that finds a
 * widget's tokens. The value test walks the sets through their list of member pointers, so a
 * field's position in that list matters as much as its colour. The lookup test sets styles on a
 * chain of three nested widgets and asks again from the innermost one after each change.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "solvek_shell_style.h"
#include "solvek_shell_tokens.h"

namespace tamrel {
namespace {

TEST(ShellTokens, BothSetsHoldTheirColoursInFieldOrder) {
    struct Row {
        QRgb dark;
        QRgb fallback;
    };
    // Sized by fieldCount: surplus rows do not compile, and a missing row is zero-filled and fails
    // the comparison.
    const Row rows[SolvekShellTokens::fieldCount] = {
        {0xFF0A0D15, 0xFFF1F0F6}, {0xFF080B12, 0xFFE3E8F1}, {0x99141827, 0xB0EEF1F7},
        {0xB81B2030, 0xC0E8EDF6}, {0x1CF4F7FF, 0x55FFFFFF}, {0xF00A0D15, 0xB8FFFFFF},
        {0xEE0C1018, 0xB0EEF1F7}, {0xFF171C25, 0xFFFAFBFD}, {0xFF111620, 0xF0E6EAF3},
        {0xCC30384D, 0xC8FFFFFF}, {0xCC202737, 0xF5E6EAF3}, {0xFFF3F6FC, 0xFF191D29},
        {0xFF9AA3B7, 0xFF646D7E}, {0xFF181D2B, 0xFFE6EAF3}, {0xFF3C445A, 0xFF556177},
        {0xFF232838, 0xFFE1DDED}, {0xFF222833, 0xFFF3F5F9}, {0x1AFFFFFF, 0xFFD8DFEA},
        {0xFF4ADE80, 0xFF16A34A}, {0xFFFCA5A5, 0xFFDC2626}, {0xFFFBBF24, 0xFFD97706},
        {0xFF7B8598, 0xFF667085},
    };
    const auto& fields = SolvekShellTokens::fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ((SolvekShellTokens::dark().*fields[i]).rgba(), rows[i].dark);
        EXPECT_EQ((SolvekShellTokens::fallback().*fields[i]).rgba(), rows[i].fallback);
    }
    // Ties names to positions, which the loop alone cannot do: textPrimary has to match row 12 and
    // neutral row 22.
    EXPECT_EQ(SolvekShellTokens::dark().textPrimary.rgba(), 0xFFF3F6FCu);
    EXPECT_EQ(SolvekShellTokens::fallback().neutral.rgba(), 0xFF667085u);
}

TEST(ShellTokens, LerpMovesEveryFieldChannelByChannel) {
    const SolvekShellTokens& dark = SolvekShellTokens::dark();
    const SolvekShellTokens& fallback = SolvekShellTokens::fallback();

    const SolvekShellTokens half = dark.lerp(&fallback, 0.5);
    // 0xFFF3F6FC and 0xFF191D29 meet at (243+25)/2, (246+29)/2, (252+41)/2, truncated.
    EXPECT_EQ(half.textPrimary.rgba(), qRgba(134, 137, 146, 255));
    // Alpha moves too: hairline 0x1C → 0x55.
    EXPECT_EQ(qAlpha(half.hairline.rgba()), (0x1C + 0x55) / 2);

    // The ends are exact, and a null target leaves the set as it is.
    EXPECT_EQ(dark.lerp(&fallback, 0.0), dark);
    EXPECT_EQ(dark.lerp(&fallback, 1.0), fallback);
    EXPECT_EQ(dark.lerp(nullptr, 0.5), dark);
}

std::unique_ptr<SolvekShellStyle> styleWith(std::optional<SolvekShellTokens> tokens) {
    SolvekThemeData theme = SolvekShellTheme::build();
    // Replaces the dark tokens that build() puts in; nullopt makes a theme that has none.
    theme.extension = std::move(tokens);
    return std::make_unique<SolvekShellStyle>(std::move(theme));
}

TEST(ShellTokensLookup, FindsTheTokensOfTheNearestThemeOrFallsBack) {
    QWidget outer;
    auto* middle = new QWidget(&outer);
    auto* inner = new QWidget(middle);

    // The test application runs on a plain Qt style: no tokens anywhere.
    EXPECT_EQ(solvekShellTokens(inner), SolvekShellTokens::fallback());
    EXPECT_EQ(solvekShellTokens(nullptr), SolvekShellTokens::fallback());

    const auto shell = styleWith(SolvekShellTokens::dark());
    outer.setStyle(shell.get());
    // The inner widget has had no style set on it; the search reaches the outer one through its
    // parents.
    EXPECT_EQ(solvekShellTokens(inner), SolvekShellTokens::dark());
    EXPECT_EQ(solvekShellTokens(inner).textPrimary.rgba(), 0xFFF3F6FCu);

    // A nearer theme without tokens wins over the outer one and gives the fallback set.
    const auto bare = styleWith(std::nullopt);
    middle->setStyle(bare.get());
    EXPECT_EQ(solvekShellTokens(inner).textPrimary.rgba(), 0xFF191D29u);
    EXPECT_EQ(solvekShellTokens(&outer), SolvekShellTokens::dark());
}

}  // namespace
}  // namespace tamrel
