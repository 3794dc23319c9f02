#include "workbench/diagnostics_report.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <variant>

#include "models/instant.h"

namespace tamrel {

// The report's labels and words stay English, whatever language the window speaks: it is a file
// for whoever gives support, and that reader need not share the user's language.

namespace {

// Shorter texts are left alone: replacing every "ab" would wreck the report and, by where the
// placeholders stand, tell the text anyway.
constexpr qsizetype kShortestWithheld = 4;

QString orNone(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("none");
}

QString programLine(const XrayProgramState& program, const VpnDraft& draft) {
    const bool chosen = !draft.xrayBinaryPath().isEmpty();
    if (program.program) {
        return QStringLiteral("%1, version %2 (%3)")
            .arg(QDir::toNativeSeparators(program.program->path), program.program->version,
                 chosen ? QStringLiteral("chosen in Settings") : QStringLiteral("found by Tamrel"));
    }
    if (program.programProblem) {
        return QStringLiteral("%1, cannot be used: %2")
            .arg(chosen ? QDir::toNativeSeparators(draft.xrayBinaryPath())
                        : QStringLiteral("none found"),
                 *program.programProblem);
    }
    return QStringLiteral("not checked");
}

QString tunnelCheckLine(const TunnelCheckPhase& phase) {
    if (const auto* answered = std::get_if<TunnelAnswered>(&phase)) {
        return QStringLiteral("answered in %1 ms").arg(answered->roundTrip.count());
    }
    if (const auto* silent = std::get_if<TunnelNotAnswered>(&phase)) {
        return QStringLiteral("did not answer: %1").arg(silent->reason);
    }
    if (std::holds_alternative<TunnelChecking>(phase)) {
        return QStringLiteral("under way");
    }
    return QStringLiteral("none");
}

QString whitelistLine(const VpnDraft& draft) {
    if (draft.whitelistPayloadSha256().isEmpty() && !draft.hasWhitelistRules()) {
        return QStringLiteral("none stored");
    }
    return QStringLiteral("entries %1, suffix rules %2, generated %3")
        .arg(draft.whitelistEntries().size())
        .arg(draft.whitelistSuffixRules().size())
        .arg(draft.whitelistGeneratedAt() ? formatIso8601Utc(*draft.whitelistGeneratedAt())
                                          : QStringLiteral("at an unknown time"));
}

// Every secret the state holds, whether or not it is shown anywhere: a log may carry one.
QStringList secretsOf(const DiagnosticsReportInputs& inputs) {
    const WorkbenchState& state = inputs.workbench;
    QStringList secrets = inputs.withheld;
    secrets << inputs.typedPassword << state.draft.clientId() << state.draft.realityPassword()
            << state.draft.shortId();
    if (state.session) {
        secrets << state.session->token << state.session->vpnAccess.uuid;
        for (const VpnServerOption& server : state.session->vpnAccess.servers) {
            secrets << server.password << server.shortId;
        }
    }
    return secrets;
}

// Replaces each text of `texts` in `report`, the longest first so that a secret holding
// another goes whole.
void replaceAll(QString& report, QStringList texts, const QString& placeholder,
                Qt::CaseSensitivity sensitivity) {
    texts.removeIf([](const QString& text) { return text.trimmed().size() < kShortestWithheld; });
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& text : texts) {
        report.replace(text, placeholder, sensitivity);
    }
}

// What looks like a client id (a UUID) or a key (a long base64 run) in a log line, whoever's
// it is.
void withholdShapes(QString& report) {
    static const QRegularExpression shapes(QStringLiteral(
        "\\b[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\b"
        "|[A-Za-z0-9_-]{40,}|[A-Za-z0-9+/]{40,}={1,2}"));
    report.replace(shapes, QString::fromLatin1(kWithheldPlaceholder));
}

}  // namespace

QString buildDiagnosticsReport(const DiagnosticsReportInputs& inputs, bool hideEmail) {
    const WorkbenchState& state = inputs.workbench;
    const DesktopSessionStatus& status = state.desktopStatus;
    const DiagnosticsFindings& findings = inputs.findings;
    QStringList lines;
    lines << QStringLiteral("Tamrel diagnostics") << QString();
    lines << QStringLiteral("Tamrel: %1 (build %2)").arg(inputs.tamrelRelease, inputs.tamrelBuild);
    lines << QStringLiteral("System: %1 (%2)").arg(inputs.systemName, inputs.kernel);
    lines << QStringLiteral("Qt: %1").arg(inputs.qtVersion);
    lines << QStringLiteral("Account: %1")
                 .arg(state.session ? QStringLiteral("signed in as %1 (role %2)")
                                          .arg(state.session->user.email, state.session->user.role)
                                    : QStringLiteral("signed out"));
    lines << QStringLiteral("Xray program: %1").arg(programLine(inputs.program, state.draft));
    lines << QStringLiteral("Core of the last launch: %1, version %2")
                 .arg(status.binaryPath ? QDir::toNativeSeparators(*status.binaryPath)
                                        : QStringLiteral("none"),
                      orNone(status.xrayVersion));
    lines << QStringLiteral("Tunnel: %1")
                 .arg(status.isRunning ? QStringLiteral("running, local entry %1")
                                             .arg(orNone(status.localEndpoint))
                                       : QStringLiteral("not running"));
    lines << QStringLiteral("Tunnel's last error: %1").arg(orNone(status.lastError));
    lines << QStringLiteral("Last tunnel check: %1").arg(tunnelCheckLine(state.tunnelCheck));
    lines << QStringLiteral("Whitelist: %1").arg(whitelistLine(state.draft));

    lines << QString() << QStringLiteral("Proxy setting Tamrel saved to put back:");
    if (findings.savedProxyProblem) {
        lines << QStringLiteral("could not be read: %1").arg(*findings.savedProxyProblem);
    } else if (findings.savedProxySetting) {
        lines << findings.savedProxySetting->trimmed();
    } else {
        lines << QStringLiteral("none (no tunnel holds the system's proxy setting)");
    }

    lines << QString() << QStringLiteral("Core's logs:");
    if (findings.logsProblem) {
        lines << QStringLiteral("not available: %1").arg(*findings.logsProblem);
    } else if (findings.logs.isEmpty()) {
        lines << QStringLiteral("none written yet");
    }
    for (const DiagnosticLog& log : findings.logs) {
        lines << QStringLiteral("---- %1 ----").arg(log.name);
        if (!log.text.trimmed().isEmpty()) {
            lines << log.text.trimmed();
        }
        lines << QStringLiteral("---- end %1 ----").arg(log.name);
    }

    QString report = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    replaceAll(report, secretsOf(inputs), QString::fromLatin1(kWithheldPlaceholder),
               Qt::CaseSensitive);
    withholdShapes(report);
    if (hideEmail) {
        QStringList emails{inputs.typedEmail.trimmed()};
        if (state.session) {
            emails << state.session->user.email;
        }
        replaceAll(report, emails, QString::fromLatin1(kEmailPlaceholder), Qt::CaseInsensitive);
    }
    return report;
}

}  // namespace tamrel
