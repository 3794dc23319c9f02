#include "workbench/diagnostics.h"

#include <QFile>
#include <QPointer>
#include <QSysInfo>
#include <QtGlobal>

#include "build_configuration_values.h"
#include "foundation/errors.h"
#include "foundation/private_file_qt.h"
#include "foundation/run_on_worker.h"
#include "services/runtime_paths.h"
#include "workbench/status_texts.h"

namespace tamrel {

namespace {

// The state file holds a few lines; anything longer is not the host's.
constexpr qint64 kLongestProxyState = 64 * 1024;

// The state file's text; nothing when there is none. Blocking.
std::optional<QString> readProxyState(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateException(QStringLiteral("%1.").arg(file.errorString()));
    }
    return QString::fromUtf8(file.read(kLongestProxyState));
}

}  // namespace

DiagnosticsSetting currentDiagnosticsSetting(QStringList withheld) {
    return DiagnosticsSetting{
        .tamrelRelease = QString::fromLatin1(build::kTamrelRelease),
        .tamrelBuild = QString::fromLatin1(build::kTamrelBuildNumber),
        .systemName = QSysInfo::prettyProductName(),
        .kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() +
                  QStringLiteral(", ") + QSysInfo::currentCpuArchitecture(),
        .qtVersion = QString::fromLatin1(qVersion()),
        .proxyStatePath = tamrelSystemProxyStatePath(),
        .withheld = std::move(withheld),
    };
}

Diagnostics::Diagnostics(VpnWorkbenchState& workbench, XrayDesktopApi& desktopApi,
                         XrayProgramSettings& program, DiagnosticsSetting setting, QObject* parent)
    : QObject(parent),
      workbench_(workbench),
      desktopApi_(desktopApi),
      program_(program),
      setting_(std::move(setting)) {}

QCoro::Task<> Diagnostics::gather() {
    const QPointer<Diagnostics> self(this);
    update([](DiagnosticsState& s) { s.gathering = true; });
    DiagnosticsFindings findings;
    try {
        findings.logs = co_await desktopApi_.diagnosticLogs();
    } catch (...) {
        findings.logsProblem = describeError(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    auto read = [path = setting_.proxyStatePath] {
        return readProxyState(path);
    };
    try {
        findings.savedProxySetting = co_await runOnWorker(std::move(read));
    } catch (...) {
        findings.savedProxyProblem = describeError(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    update([&](DiagnosticsState& s) {
        s.gathering = false;
        s.findings = std::move(findings);
    });
    // The report follows the program unit's own state as its check answers.
    co_await program_.check();
}

QString Diagnostics::report(bool hideEmail) const {
    return buildDiagnosticsReport(
        DiagnosticsReportInputs{
            .tamrelRelease = setting_.tamrelRelease,
            .tamrelBuild = setting_.tamrelBuild,
            .systemName = setting_.systemName,
            .kernel = setting_.kernel,
            .qtVersion = setting_.qtVersion,
            .workbench = workbench_.state(),
            .program = program_.state(),
            .typedEmail = workbench_.emailField().text(),
            .typedPassword = workbench_.passwordField().text(),
            .findings = state_.findings.value_or(DiagnosticsFindings{}),
            .withheld = setting_.withheld,
        },
        hideEmail);
}

QCoro::Task<> Diagnostics::save(QString path, QString report) {
    const QPointer<Diagnostics> self(this);
    update([](DiagnosticsState& s) {
        s.saving = true;
        s.saved.reset();
        s.saveProblem.reset();
    });
    auto write = [path, bytes = report.toUtf8()] {
        writePrivateFileAtomically(path, bytes);
    };
    std::optional<QString> problem;
    try {
        co_await runOnWorker(std::move(write));
    } catch (...) {
        problem = describeError(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    update([&](DiagnosticsState& s) {
        s.saving = false;
        if (problem) {
            s.saveProblem = problem;
        } else {
            s.saved = path;
        }
    });
}

}  // namespace tamrel
