/*
 * Checks how the text a failed Xray run leaves on its two output streams becomes the one reason
 * shown in the status line. A table of cases drives a single parameterized test: each case holds
 * both streams and the exact reason expected, so a change of wording in CoreFailureReason has to
 * be matched here. kBanner and ListenChain build the parts of the output that several cases share,
 * and each case adds what differs. A separate test covers text over the display limit, checking
 * its size and where it is cut instead of its wording.
 */
#include "bridge/core_failure_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrel::host {
namespace {

// Two version lines and one log line, none of which may be taken for a reason: the case with
// nothing else on standard output expects an empty string. The closing newline matters, since
// cases append "Failed to start: " directly and it has to begin a line of its own.
const std::string kBanner =
    "Xray 25.1.30 (Xray, Penetrates Everything.) 0a8470c (go1.23.5 linux/amd64)\n"
    "A unified platform for anti-censorship.\n"
    "2027/01/04 04:31:18.417114 [Info] infra/conf/serial: Reading config: &{Name:bad.json "
    "Format:json}\n";

// What Xray prints after "Failed to start: " when an inbound cannot listen on 127.0.0.1:`port`.
std::string ListenChain(int port, const std::string& systemReason) {
    // The first link of the chain names only the port, the later ones host and port, so the host
    // in the expected sentence can come only from those later links.
    const std::string where = "127.0.0.1:" + std::to_string(port);
    // The system's words come last, after "bind: ", and no line end is added; a case that needs
    // one, such as the Windows one with "\r\n", appends it.
    return "app/proxyman/inbound: failed to listen TCP on " + std::to_string(port) +
           " > transport/internet: failed to listen on address: " + where +
           " > transport/internet/tcp: failed to listen TCP on " + where + " > listen tcp " +
           where + ": bind: " + systemReason;
}

struct ReasonCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Takes precedence when it holds something to show: the first case expects its panic line
    // although standard output has a "Failed to start: " line too.
    std::string standardError;
    std::string standardOutput;
    // Compared whole, closing full stop included; empty when neither stream offers a reason.
    std::string reason;
};

class CoreFailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(CoreFailureReasonTest, ReadsWhatTheCoreSaid) {
    // Both arguments are strings, so swapping them would still compile; standard error goes first.
    EXPECT_EQ(CoreFailureReason(GetParam().standardError, GetParam().standardOutput),
              GetParam().reason);
}

// In a failure chain the expected reason is the last link that opens with a component name,
// without that name: "infra/conf: invalid port: x > invalid character ..." gives "invalid port:
// x". A full stop already there is not doubled, so "main: two." ends as "two.", and the one
// closing the Windows system message is dropped before the bracket.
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
        // An entry's port taken, as Xray words it on Linux and on English Windows: the port, the
        // system's words and what to do.
        ReasonCase{"APortInUse", "",
                   kBanner + "Failed to start: " + ListenChain(10808, "address already in use"),
                   "Port 10808 on 127.0.0.1 is already in use by another program, so Xray could "
                   "not open Tamrel's local entry (the system says: address already in use). Close "
                   "that program, or choose another local port in Settings."},
        ReasonCase{"APortInUseOnWindows", "",
                   kBanner + "Failed to start: " +
                       ListenChain(10809,
                                   "Only one usage of each socket address "
                                   "(protocol/network address/port) is normally permitted.") +
                       "\r\n",
                   "Port 10809 on 127.0.0.1 is already in use by another program, so Xray could "
                   "not open Tamrel's local entry (the system says: Only one usage of each socket "
                   "address (protocol/network address/port) is normally permitted). Close that "
                   "program, or choose another local port in Settings."},
        ReasonCase{"APortInUseForUdp", "",
                   "Failed to start: app/proxyman/inbound: failed to listen UDP on 10809 > "
                   "transport/internet/udp: failed to listen UDP on 127.0.0.1:10809 > listen udp "
                   "127.0.0.1:10809: bind: address already in use",
                   "Port 10809 on 127.0.0.1 is already in use by another program, so Xray could "
                   "not open Tamrel's local entry (the system says: address already in use). Close "
                   "that program, or choose another local port in Settings."},
        ReasonCase{"APortRefusedOtherwise", "",
                   "Failed to start: " + ListenChain(80, "permission denied"),
                   "Xray could not open Tamrel's local entry on port 80 of 127.0.0.1 (the system "
                   "says: permission denied). Choose another local port in Settings."},
        // Xray named only the port, or left the system's words out: each its own sentence.
        ReasonCase{"APortInUseWithoutItsHost", "",
                   "Failed to start: app/proxyman/inbound: failed to listen TCP on 10808 > listen "
                   "tcp :10808: bind: address already in use",
                   "Port 10808 on this computer is already in use by another program, so Xray "
                   "could not open Tamrel's local entry (the system says: address already in "
                   "use). Close that program, or choose another local port in Settings."},
        ReasonCase{"APortRefusedWithoutTheSystemsWords", "",
                   "Failed to start: app/proxyman/inbound: failed to listen TCP on "
                   "127.0.0.1:10808 > transport/internet: unknown network",
                   "Xray could not open Tamrel's local entry on port 10808 of 127.0.0.1. Choose "
                   "another local port in Settings."},
        ReasonCase{"APortRefusedWithNeitherHostNorTheSystemsWords", "",
                   "Failed to start: app/proxyman/inbound: failed to listen UDP on 10809 > "
                   "transport/internet/udp: unknown network",
                   "Xray could not open Tamrel's local entry on port 10809 of this computer. "
                   "Choose another local port in Settings."},
        ReasonCase{"InvalidUtf8IsNothing", "\xff\xfe", "\xc3", ""}),
    [](const ::testing::TestParamInfo<ReasonCase>& param) { return param.param.name; });

TEST(CoreFailureReason, IsCutAtACharacterBoundaryForTheStatusLine) {
    // Two-byte characters, so a cut at the limit would fall inside one.
    std::string longLine;
    // 400 characters of two bytes make one line of 800 bytes, with no shorter last line to fall
    // back on, so the text itself has to be cut.
    for (int i = 0; i < 400; ++i) {
        longLine += "\xc3\xa9";
    }
    const std::string reason = CoreFailureReason(longLine, "");
    // The limit counts bytes, not characters, and includes the ellipsis.
    EXPECT_LE(reason.size(), kShownReasonBytes);
    EXPECT_TRUE(reason.ends_with("\u2026"));
    // The ellipsis takes three bytes in UTF-8. What precedes it must be whole two-byte characters,
    // so an odd count would mean that one was split.
    EXPECT_EQ(reason.substr(0, reason.size() - 3).size() % 2, 0u);
    // Text within the limit comes back unchanged, with no ellipsis.
    EXPECT_EQ(CutForDisplay("short"), "short");
}

}  // namespace
}  // namespace tamrel::host
