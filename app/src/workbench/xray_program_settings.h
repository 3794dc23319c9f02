#pragma once

// Which Xray program Tamrel runs: the one the user chose (the settings record's
// `xrayBinaryPath`) or, with none chosen, the one the host finds itself (the bundled copy, then
// the search path). The flows ask the host to check a program before it is used, so a file that
// is no Xray, or one too old, is refused before anything is stored. What they learn is this
// unit's own state; the settings record changes only through the workbench controller.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "services/xray_desktop_api.h"
#include "workbench/vpn_workbench_state.h"
#include "workbench/workbench_dialogs.h"

namespace tamrel {

struct XrayProgramState {
    // A check or a change is under way.
    bool working = false;
    // The program in use as the host last described it; nothing before its first answer and
    // while the program in use cannot be used.
    std::optional<XrayProgram> program{};
    // Why the program in use cannot be used (the host's sentence).
    std::optional<QString> programProblem{};
    // Why the latest choice was not taken, or the change not stored.
    std::optional<QString> changeProblem{};
};

class XrayProgramSettings : public QObject {
    Q_OBJECT
public:
    // All three outlive this unit.
    XrayProgramSettings(VpnWorkbenchState& workbench, XrayDesktopApi& desktopApi,
                        WorkbenchDialogs& dialogs, QObject* parent = nullptr);

    const XrayProgramState& state() const { return state_; }

    // Asks the host about the program the settings record names (its own search for none).
    QCoro::Task<> check();
    // Asks for a file, checks it, and only then stores it as the program to use.
    QCoro::Task<> choose();
    // Stores that no program is chosen, then shows what the host's own search finds.
    QCoro::Task<> useBundledCopy();

signals:
    void stateChanged();

private:
    // Each flow takes a number; only the latest one started changes the state, so an earlier
    // answer that comes late cannot replace a newer one.
    quint64 beginWork();
    bool isLatest(quint64 work) const { return work == worksStarted_; }
    // Stores `path` as the program to use ("" for none chosen); `failure` and the reason when it
    // could not, else nothing.
    QCoro::Task<std::optional<QString>> store(QString path, QString failure);
    // The check of the program the record names now, as work `work`.
    QCoro::Task<> checkInUse(quint64 work);

    template <typename Change>
    void update(Change&& change) {
        change(state_);
        emit stateChanged();
    }

    VpnWorkbenchState& workbench_;
    XrayDesktopApi& desktopApi_;
    WorkbenchDialogs& dialogs_;
    XrayProgramState state_;
    quint64 worksStarted_ = 0;
};

}  // namespace tamrel
