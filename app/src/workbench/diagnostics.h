#pragma once

// The diagnostics: gathers what only the host and the disk know (the core's logs, the proxy
// setting Tamrel keeps to put back), checks the Xray program, and makes the report from that and
// the workbench's state of the moment (diagnostics_report.h). Saving writes the report on a
// worker thread, owner-only.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "services/xray_desktop_api.h"
#include "workbench/diagnostics_report.h"
#include "workbench/vpn_workbench_state.h"
#include "workbench/xray_program_settings.h"

namespace tamrel {

struct DiagnosticsState {
    // The host and the disk are being asked.
    bool gathering = false;
    // What they told; nothing before the first gathering has ended.
    std::optional<DiagnosticsFindings> findings{};
    bool saving = false;
    // How the latest save went: where it went, or why it did not.
    std::optional<QString> saved{};
    std::optional<QString> saveProblem{};
};

// What the report names besides the state: which Tamrel and system it is, where the host keeps
// the proxy setting, and the texts never to show.
struct DiagnosticsSetting {
    QString tamrelRelease;
    QString tamrelBuild;
    QString systemName;
    QString kernel;
    QString qtVersion;
    QString proxyStatePath;
    QStringList withheld{};
};

// This Tamrel, on this system, with the host's files where the host keeps them.
DiagnosticsSetting currentDiagnosticsSetting(QStringList withheld);

class Diagnostics : public QObject {
    Q_OBJECT
public:
    // All three outlive this unit.
    Diagnostics(VpnWorkbenchState& workbench, XrayDesktopApi& desktopApi,
                XrayProgramSettings& program, DiagnosticsSetting setting,
                QObject* parent = nullptr);

    const DiagnosticsState& state() const { return state_; }

    // Asks the host for its logs, reads the saved proxy setting and checks the Xray program.
    QCoro::Task<> gather();
    // The report as of now; the e-mail shown only when not `hideEmail`.
    QString report(bool hideEmail) const;
    // Adds texts the report never shows.
    void withhold(const QStringList& texts) { setting_.withheld << texts; }
    // Writes `report` to `path`, replacing a file there.
    QCoro::Task<> save(QString path, QString report);

signals:
    void stateChanged();

private:
    template <typename Change>
    void update(Change&& change) {
        change(state_);
        emit stateChanged();
    }

    VpnWorkbenchState& workbench_;
    XrayDesktopApi& desktopApi_;
    XrayProgramSettings& program_;
    DiagnosticsSetting setting_;
    DiagnosticsState state_;
};

}  // namespace tamrel
