#include "bridge/core_failure_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrel::host {
namespace {

const std::string kBanner =
    "Xray 25.1.30 (Xray, Penetrates Everything.) 0a8470c (go1.23.5 linux/amd64)\n"
    "A unified platform for anti-censorship.\n"
    "2027/01/04 04:31:18.417114 [Info] infra/conf/serial: Reading config: &{Name:bad.json "
    "Format:json}\n";

struct ReasonCase {
    const char* name;
    std::string standardError;
    std::string standardOutput;
    std::string reason;
};

class CoreFailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(CoreFailureReasonTest, ReadsWhatTheCoreSaid) {
    EXPECT_EQ(CoreFailureReason(GetParam().standardError, GetParam().standardOutput),
              GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CoreFailureReasonTest,
    ::testing::Values(
        ReasonCase{"StandardErrorFirst", "  panic: out of memory\r\n",
                   kBanner + "Failed to start: x", "panic: out of memory"},
        ReasonCase{"TheLastLineOfStandardErrorTooLongToShow",
                   std::string(40 * 12, 'x') + "\nearlier noise\n  final reason\n", "",
                   "final reason"},
        ReasonCase{"ChainOfAStartFailure", "",
                   kBanner +
                       "Failed to start: main: failed to load config files: [bad.json] > "
                       "infra/conf/serial: failed to decode config: &{Name:bad.json Format:json} > "
                       "infra/conf: invalid port: x > invalid character 'x' looking for beginning "
                       "of value\n",
                   "Xray could not start: invalid port: x."},
        ReasonCase{"RealityKeyOfAnOldCore", "",
                   kBanner +
                       "Failed to start: main: failed to load config files: [xray-client.json] > "
                       "infra/conf: Failed to build REALITY config. > infra/conf: empty "
                       "\"publicKey\"\r\n",
                   "Xray could not start: empty \"publicKey\"."},
        ReasonCase{"TheLastFailureLineCounts", "",
                   "Failed to start: first: one\nFailed to start: main: two.\n",
                   "Xray could not start: two."},
        ReasonCase{"AChainWithoutComponents", "", "Failed to start: something broke",
                   "Xray could not start: something broke."},
        ReasonCase{"OtherwiseTheLastLineThatIsNotBannerOrLog", "",
                   kBanner + "fatal error: all goroutines are asleep\n\n" +
                       "2027/01/04 04:31:19 [Warning] core: shutting down\n",
                   "fatal error: all goroutines are asleep"},
        ReasonCase{"OnlyBannerAndLogLines", "", kBanner, ""},
        ReasonCase{"InvalidUtf8IsNothing", "\xff\xfe", "\xc3", ""}),
    [](const ::testing::TestParamInfo<ReasonCase>& param) { return param.param.name; });

TEST(CoreFailureReason, IsCutAtACharacterBoundaryForTheStatusLine) {
    // Two-byte characters, so a cut at the limit would fall inside one.
    std::string longLine;
    for (int i = 0; i < 400; ++i) {
        longLine += "\xc3\xa9";
    }
    const std::string reason = CoreFailureReason(longLine, "");
    EXPECT_LE(reason.size(), kShownReasonBytes);
    EXPECT_TRUE(reason.ends_with("\u2026"));
    EXPECT_EQ(reason.substr(0, reason.size() - 3).size() % 2, 0u);
    EXPECT_EQ(CutForDisplay("short"), "short");
}

}  // namespace
}  // namespace tamrel::host
