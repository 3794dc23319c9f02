// The diagnostics report: what it says of Tamrel, the core, the tunnel, the saved proxy setting
// and the whitelist, and that no secret of the account reaches it, not even through the logs.

#include "workbench/diagnostics_report.h"

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "models/instant.h"

namespace tamrel::test {
namespace {

// One marker per secret, each as the account holds it.
const QString kToken = "TOKEN-MARKER-q7w1";
// Reaches the inputs as the password typed into the form, not as part of the session.
const QString kPassword = "PASSWORD-MARKER-e4r2";
const QString kClientId = "CLIENT-ID-MARKER-t5y3";
// Differs from kServerKey on purpose: the draft and the region each hold a key, and a report that
// withheld just one of them would be caught.
const QString kRealityKey = "REALITY-KEY-MARKER-u6i4";
const QString kShortId = "SHORT-ID-MARKER-o8p5";
const QString kServerKey = "SERVER-KEY-MARKER-a9s6";
// No field of the workbench state holds this one; the report learns of it through the withheld
// list alone.
const QString kWhitelistKey = "WHITELIST-KEY-MARKER-d1f7";
// Mixed case, because the inputs also carry it in lower case: hiding must not depend on how the
// address is written.
const QString kEmail = "Marker.Person@Example.com";
// What the core's log says of an account in its own words, had it ever been given one.
const QString kUuid = "5b0e4e2a-3c1d-4f6e-9a8b-7c6d5e4f3a2b";
// Like kUuid, this is in the log text and in no other input, so it cannot be taken out by
// comparing with values the report was given.
const QString kX25519 = "Z5h0mK3n8pQ2rT6vW9yB1cE4fH7jL0oS3uX6zA9dG2k";

// Inputs with every part filled. Each secret sits in the place it normally comes from and once
// more in the error log, so a leak by either way shows. The tests change their own copy to take
// parts away.
DiagnosticsReportInputs filledInputs() {
    VpnServerOption server = sampleRegion("fra");
    server.password = kServerKey;
    server.shortId = kShortId;
    AccountSession session = sampleSession(kEmail, "user", {server});
    session.token = kToken;
    session.vpnAccess.uuid = kClientId;

    // Three entries and one suffix rule give the "entries 3, suffix rules 1" that the whitelist
    // line is checked for.
    WorkbenchState state(FakeServices::defaultDraft().copyWith({
        .clientId = kClientId,
        .realityPassword = kRealityKey,
        .shortId = kShortId,
        .whitelistEntries = QStringList{"a.example", "b.example", "c.example"},
        .whitelistPayloadSha256 = "00ff",
        .whitelistSuffixRules = QStringList{"example.org"},
        .whitelistGeneratedAt = parseIso8601Instant("2026-12-01T10:00:00Z"),
    }));
    state.session = session;
    // What the host said of the last launch. The program found now is given separately below, with
    // the same path and version, and the report has a line for each.
    state.desktopStatus = DesktopSessionStatus{.isRunning = true,
                                               .binaryPath = "/opt/xray/xray",
                                               .localEndpoint = "127.0.0.1:10808",
                                               .xrayVersion = "25.4.30"};
    state.tunnelCheck = TunnelAnswered{std::chrono::milliseconds(84)};

    // The separator keeps the secrets apart, and the token comes first, so the line must read
    // "failed: [withheld] | " once it is cleaned.
    const QString secretsInLog =
        QStringList{kToken,     kPassword,     kClientId,        kRealityKey, kShortId,
                    kServerKey, kWhitelistKey, kEmail.toLower(), kUuid,       kX25519}
            .join(" | ");
    // The typed address has blanks around it and the access log has it in its original case, next
    // to the lower-case one in the error log.
    return DiagnosticsReportInputs{
        .tamrelRelease = "1.1.2",
        .tamrelBuild = "22",
        .systemName = "Debian GNU/Linux 12 (bookworm)",
        .kernel = "linux 6.1.0, x86_64",
        .qtVersion = "6.4.2",
        .workbench = state,
        .program = XrayProgramState{.program = XrayProgram{"/opt/xray/xray", "25.4.30"}},
        .typedEmail = " " + kEmail + " ",
        .typedPassword = kPassword,
        .findings =
            DiagnosticsFindings{
                .savedProxySetting = "mode=manual\nsocks_host=proxy.lan\n",
                .logs = {{"xray-error.log", "2026/12/01 [Warning] failed: " + secretsInLog},
                         {"xray-access.log", "from 127.0.0.1 accepted email: " + kEmail}},
            },
        .withheld = {kWhitelistKey},
    };
}

// Both settings run on the same inputs: the choice about the e-mail must not loosen anything else.
TEST(DiagnosticsReportTest, NoSecretReachesTheReportAndTheEmailOnlyWhenAskedFor) {
    const DiagnosticsReportInputs inputs = filledInputs();
    for (const bool hideEmail : {true, false}) {
        SCOPED_TRACE(hideEmail ? "e-mail hidden" : "e-mail shown");
        const QString report = buildDiagnosticsReport(inputs, hideEmail);
        for (const QString& secret : {kToken, kPassword, kClientId, kRealityKey, kShortId,
                                      kServerKey, kWhitelistKey, kUuid, kX25519}) {
            // The whole report is printed on failure, since the secret's surroundings tell which
            // section let it through.
            EXPECT_FALSE(report.contains(secret)) << secret.toStdString() << "\n"
                                                  << report.toStdString();
        }
        // Compared without regard to case, so the lower-case address in the log counts as a leak
        // too. The check works both ways: with hiding off the address has to be there.
        EXPECT_EQ(report.contains(kEmail, Qt::CaseInsensitive), !hideEmail) << report.toStdString();
        EXPECT_EQ(report.contains(kEmailPlaceholder), hideEmail);
        EXPECT_TRUE(report.contains(kWithheldPlaceholder));
        // The log's line is still there around what was taken out.
        EXPECT_TRUE(report.contains("2026/12/01 [Warning] failed: [withheld] | "));
    }
    // With the e-mail shown, the account line gives it as the session holds it, capitals included.
    EXPECT_TRUE(buildDiagnosticsReport(inputs, false)
                    .contains("Account: signed in as " + kEmail + " (role user)"));
}

// Each text is searched for anywhere in the report, so the order of the sections is not fixed
// here. The time gains milliseconds on its way: 10:00:00Z is written as 10:00:00.000Z.
TEST(DiagnosticsReportTest, NamesTamrelTheSystemTheCoreTheTunnelTheProxyAndTheWhitelist) {
    const QString report = buildDiagnosticsReport(filledInputs(), true);
    for (const char* line : {
             "Tamrel: 1.1.2 (build 22)",
             "System: Debian GNU/Linux 12 (bookworm) (linux 6.1.0, x86_64)",
             "Qt: 6.4.2",
             "Xray program: /opt/xray/xray, version 25.4.30 (found by Tamrel)",
             "Core of the last launch: /opt/xray/xray, version 25.4.30",
             "Tunnel: running, local entry 127.0.0.1:10808",
             "Tunnel's last error: none",
             "Last tunnel check: answered in 84 ms",
             "Whitelist: entries 3, suffix rules 1, generated 2026-12-01T10:00:00.000Z",
             "Proxy setting Tamrel saved to put back:\nmode=manual\nsocks_host=proxy.lan\n",
             "---- xray-error.log ----\n2026/12/01 [Warning] failed:",
             "---- end xray-access.log ----",
         }) {
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n"
                                                              << report.toStdString();
    }
}

// Starts from the full inputs and empties one part after another, so each expected line comes from
// the part that was taken away or failed.
TEST(DiagnosticsReportTest, SaysWhatIsMissingOrFailed) {
    DiagnosticsReportInputs inputs = filledInputs();
    inputs.workbench.session.reset();
    // Only the error is set; the path and version left out must read "none, version none" and not
    // as blanks.
    inputs.workbench.desktopStatus = DesktopSessionStatus{.lastError = "Xray ended."};
    inputs.workbench.tunnelCheck = TunnelNotAnswered{"nothing came back within 5 seconds"};
    // The default draft holds no whitelist, which must be said in words and not as zero entries.
    inputs.workbench.draft = FakeServices::defaultDraft();
    // A problem without a program gives both halves of the line: "none found", then why it cannot
    // be used.
    inputs.program = XrayProgramState{.programProblem = "No Xray was found."};
    // Replacing the findings as a whole also drops the saved proxy setting, so this covers two of
    // the lines below: no setting held, and logs that could not be had.
    inputs.findings = DiagnosticsFindings{.logsProblem = "The host does not know the call."};
    const QString report = buildDiagnosticsReport(inputs, true);
    for (const char* line : {
             "Account: signed out",
             "Xray program: none found, cannot be used: No Xray was found.",
             "Core of the last launch: none, version none",
             "Tunnel: not running",
             "Tunnel's last error: Xray ended.",
             "Last tunnel check: did not answer: nothing came back within 5 seconds",
             "Whitelist: none stored",
             "none (no tunnel holds the system's proxy setting)",
             "Core's logs:\nnot available: The host does not know the call.",
         }) {
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n"
                                                              << report.toStdString();
    }
}

}  // namespace
}  // namespace tamrel::test
