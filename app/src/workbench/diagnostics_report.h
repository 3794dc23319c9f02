#pragma once

// The diagnostics report: what a person sends along when Tamrel misbehaves, as plain text. It
// says which Tamrel, system, Qt and core are at work, what the tunnel and its last check did,
// which proxy setting Tamrel keeps to put back, how large and how old the whitelist is, and the
// last lines of the core's logs. It never holds the account's secrets: the session token, a
// typed password, the client id, the servers' REALITY keys and short ids and any other text
// withheld are replaced wherever they stand, the logs included, and so is anything in the logs
// shaped like an id or a key. The user's e-mail is shown only when the user asks for it.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "workbench/workbench_state.h"
#include "workbench/xray_program_settings.h"

namespace tamrel {

// What the host and the disk told, once gathered.
struct DiagnosticsFindings {
    // The text of the proxy state file; nothing when there is none (no tunnel holds the
    // user's setting).
    std::optional<QString> savedProxySetting{};
    // Why the file could not be read.
    std::optional<QString> savedProxyProblem{};
    QList<DiagnosticLog> logs{};
    // Why the host gave no logs.
    std::optional<QString> logsProblem{};
};

struct DiagnosticsReportInputs {
    QString tamrelRelease;  // "1.1.2"
    QString tamrelBuild;    // "22"
    QString systemName;     // "Debian GNU/Linux 12 (bookworm)"
    QString kernel;         // "linux 6.1.0-13-amd64"
    QString qtVersion;      // "6.4.2"
    WorkbenchState workbench;
    XrayProgramState program{};
    // The sign-in card's fields as typed: the e-mail is hidden like the session's, the
    // password withheld.
    QString typedEmail{};
    QString typedPassword{};
    DiagnosticsFindings findings{};
    // Further texts never to show (the whitelist key).
    QStringList withheld{};
};

// What stands in for a withheld text, and for the e-mail when it is hidden.
inline constexpr const char* kWithheldPlaceholder = "[withheld]";
inline constexpr const char* kEmailPlaceholder = "[e-mail hidden]";

QString buildDiagnosticsReport(const DiagnosticsReportInputs& inputs, bool hideEmail);

}  // namespace tamrel
