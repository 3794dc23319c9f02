#pragma once

// The controller of the main screen: holds the screen's state, loads the stored session and
// settings, polls the tunnel status and runs every user operation. All of it runs on the UI
// thread; flows interleave only at their waits and never touch widgets.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>

#include "services/account_api.h"
#include "services/account_session_store.h"
#include "services/connectivity_events/connectivity_events.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/region_latency_probe.h"
#include "services/remote_whitelist_service.h"
#include "services/settings_store.h"
#include "services/tunnel_probe.h"
#include "services/xray_desktop_api.h"
#include "workbench/connect_at_start.h"
#include "workbench/debug_auto_connect.h"
#include "workbench/region_latency_monitor.h"
#include "workbench/storage_failure_texts.h"
#include "workbench/text_field_controller.h"
#include "workbench/tunnel_check_monitor.h"
#include "workbench/workbench_dialogs.h"
#include "workbench/workbench_state.h"

namespace tamrel {

// The services the workbench works with; created once, outliving the workbench.
struct WorkbenchServices {
    SettingsStore& settingsStore;
    AccountSessionStore& sessionStore;
    const AccountApi& accountApi;
    const RemoteWhitelistService& whitelistService;
    XrayDesktopApi& desktopApi;
    // Told only what happened without the user asking: the tunnel ending on its own, the
    // session ending in a background refresh, a whitelist update that failed while a stored one
    // stays in use, the VPN server not answering the check through the tunnel. One notice per
    // event.
    DesktopNotifications& notifications;
    RegionLatencyProbe& latencyProbe;
    // The check that the VPN server carries traffic, and the moments to check again.
    TunnelProbe& tunnelProbe;
    ConnectivityEvents& connectivityEvents;
};

class VpnWorkbenchState : public QObject {
    Q_OBJECT
public:
    // A change to the settings record, applied onto the newest one.
    using DraftChange = std::function<VpnDraft(const VpnDraft&)>;

    // `defaultDraft` is the all-defaults settings record: the state before anything is loaded,
    // and the fallback when the stored settings cannot be read.
    VpnWorkbenchState(WorkbenchServices services, WorkbenchDialogs& dialogs, VpnDraft defaultDraft,
                      QObject* parent = nullptr);
    // Ends the status poll and stops listening to the host. Flows still waiting end quietly at
    // their next attachment check.
    ~VpnWorkbenchState() override;

    // Arms the debug pass for this start; call before `initState`.
    void setDebugAutoConnect(DebugAutoConnectConfig config) { debugPass_.arm(std::move(config)); }

    // Start-up: listens for the host's news of the tunnel, loads the stored state (without
    // waiting for it) and starts the 10 s poll.
    void initState();

    const WorkbenchState& state() const { return state_; }
    TextFieldController& emailField() { return emailField_; }
    TextFieldController& passwordField() { return passwordField_; }

    // The language changed: the status line says the tunnel's state again, in the new language,
    // unless an operation is under way (its next text comes in the new language).
    void restateStatus();

    // User operations, called by the screen's controls.
    QCoro::Task<> signIn();
    QCoro::Task<> signOut();
    QCoro::Task<> changePassword();
    QCoro::Task<> changeRegion(QString regionId);
    QCoro::Task<> connect();
    QCoro::Task<> disconnect();

    // Administration; each does nothing unless an administrator is signed in.
    void openAdminPage();
    QCoro::Task<> createUser();
    QCoro::Task<> toggleUserActive(AccountUser user);
    QCoro::Task<> resetUserPassword(AccountUser user);

    // A list of the regions is on screen (the window's selector, the tray's submenu): their
    // latency is measured now and every 60 s until each list shown has gone again, the regions
    // it has in view first. Results land in `state().regionLatencies`, each told on its own by
    // `regionLatencyMeasured`.
    void regionListShown() { latencyMonitor_.listShown(); }
    void regionListHidden() { latencyMonitor_.listHidden(); }
    void regionsInView(const QStringList& regionIds) { latencyMonitor_.regionsInView(regionIds); }
    bool measuringRegionLatency() const { return latencyMonitor_.anyListShown(); }

    // Background refreshes; they never set `busy`.
    QCoro::Task<> refreshAccountSession();
    QCoro::Task<> refreshDesktopStatus(bool force = false);
    // Merges the newest whitelist into the settings record. A failure is said once on the status
    // line (in the message bar while an operation has the status line); "not modified" is not.
    QCoro::Task<> refreshWhitelistOnLaunch(VpnDraft loaded);

    // Saves `change` onto the newest settings record, then shows it: for the settings whose
    // flows are units of their own (xray_program_settings.h). Raises what the save raised, and
    // then nothing changes; StateException while the stored settings are still loading.
    QCoro::Task<> changeSettings(DraftChange change);

signals:
    // One state update happened; the screen rebuilds from `state()`.
    void stateChanged();
    // A transient notice for the message bar.
    void messageShown(const QString& text);
    // One region's latency is in the state: only what shows that region follows. A list of
    // thousands of regions is not rebuilt for each result, so this is no `stateChanged`.
    void regionLatencyMeasured(const QString& regionId, RegionLatency latency);
    // A connect hands `draft` to the host now: the region and route the tunnel starts on.
    void tunnelStarting(const VpnDraft& draft);

private:
    // What a flow holds on to across its waits; defined with the flows.
    class FlowGuard;

    QCoro::Task<> loadState();
    // Fetches the whitelist newer than the one `base` holds and merges it into the settings
    // record (saved, and shown while the controller is there). The failure's text; nothing when
    // a whitelist came or the one held is current.
    QCoro::Task<std::optional<QString>> adoptLatestWhitelist(VpnDraft base);
    // Applies `change` onto the newest settings record (the one shown, or one still being
    // saved), so flows that overlap never drop each other's fields, and saves the result.
    QCoro::Task<> saveDraft(DraftChange change);

    // What is stored is stored whether or not the controller is still there: these go on with
    // the services alone once it has gone, and never touch it then. Each returns, where it
    // says, whether the controller is still there at its end.
    //
    // Saves `change` onto the newest record: through saveDraft while the controller is there,
    // else onto the stored record. Returns whether the controller is still there.
    static QCoro::Task<bool> saveDraftChange(FlowGuard flow, DraftChange change);
    // The region of `regions` the newest record selects (the shown one, or the stored one once
    // the controller has gone), else the first; raises StateException for an empty list.
    static QCoro::Task<VpnServerOption> selectedRegionOf(FlowGuard flow,
                                                         QList<VpnServerOption> regions);
    // Stores `session`, then moves the settings record onto `region` of the session's access.
    // Returns that change of the record, to apply to the shown one, or nothing when the
    // controller has gone.
    static QCoro::Task<std::optional<DraftChange>> storeSessionOnRegion(FlowGuard flow,
                                                                        AccountSession session,
                                                                        VpnServerOption region);
    // What forgetStoredAccount did: whether the controller is still there, and what stays.
    struct ForgottenAccount {
        bool attached = false;
        SignOutLeftovers leftovers{};
    };
    // Forgets the account on disk: the stored session, the Xray configuration of the last
    // connect and the credentials in the settings record, each step also when another failed.
    static QCoro::Task<ForgottenAccount> forgetStoredAccount(FlowGuard flow);

    // The host told of the tunnel ending on its own.
    void tunnelStatusPushed(const DesktopSessionStatus& status);
    // Shows a status the host reported (polled or told); `nobodyStopped`: no operation of ours
    // began since it was asked for, so a tunnel it reports stopped ended on its own.
    void showReportedStatus(DesktopSessionStatus status, bool nobodyStopped);
    // The status line when no flow has its say: the start's notice for as long as the start's
    // signed-out state lasts, else what the account and the tunnel are.
    QString idleStatusMessage(const std::optional<AccountSession>& session,
                              const DesktopSessionStatus& status) const;
    // A user operation starts: busy with `progress` on the status line, making `change` to the
    // tunnel. Polls that were under way then say nothing about the tunnel having stopped.
    void beginOperation(const QString& progress, TunnelChange change);
    // The operation has ended; once no other runs (a disconnect may have ended a connect's
    // wait for the core), neither busy nor changing the tunnel.
    void endOperation();
    QCoro::Task<> resetAccountState(QString message, bool notify);
    QCoro::Task<> handleAccountApiError(AccountApiException error, bool notify);
    // A user operation: busy with `progress` on the status line from its start, its failures
    // down the general error path, busy cleared at its end while the controller is attached.
    // `body` checks that the controller is still attached after each of its own waits.
    using OperationBody = std::function<QCoro::Task<>()>;
    QCoro::Task<> runUserOperation(QString progress, OperationBody body,
                                   TunnelChange change = TunnelChange::none);
    // The general error path of the user flows.
    QCoro::Task<> handleFlowError(std::exception_ptr error);
    // A disconnect has answered with `status`.
    void showDisconnected(const DesktopSessionStatus& status);
    // Every status of the tunnel goes into `s` through here: a tunnel that does not run has no
    // check to show, and a check of it still under way is dropped.
    void takeDesktopStatus(WorkbenchState& s, DesktopSessionStatus status);
    // The check through the tunnel has come to `phase`.
    void showTunnelCheck(const TunnelCheckPhase& phase);
    void showMessage(const QString& text);
    // Says once, in the message bar, how many regions and users the lists just received left
    // out as unreadable; nothing when none.
    void tellLeftOutRecords(qsizetype regions, qsizetype users);

    template <typename Update>
    void update(Update&& change) {
        change(state_);
        emit stateChanged();
    }

    WorkbenchServices services_;
    WorkbenchDialogs& dialogs_;
    VpnDraft defaultDraft_;
    WorkbenchState state_;
    TextFieldController emailField_;
    TextFieldController passwordField_;
    QTimer* statusTimer_ = nullptr;
    DebugAutoConnect debugPass_;
    ConnectAtStart connectAtStart_;
    RegionLatencyMonitor latencyMonitor_;
    TunnelCheckMonitor tunnelCheck_;
    // What the connect said of the tunnel it started, for the status line once its check answers.
    std::optional<QString> connectOutcome_;
    // The record of the latest save still under way, while any is.
    std::optional<VpnDraft> draftBeingSaved_;
    int savesUnderWay_ = 0;
    // Why this start is signed out although a session may be stored (the keyring is away, the
    // stored state was damaged); shown until the user signs in or out.
    std::optional<QString> startNotice_;
    // Counts the user operations started, so a poll can tell whether one began while it waited.
    quint64 operationsStarted_ = 0;
    // The user operations that have begun and not ended: two while a disconnect ends a connect.
    int operationsUnderWay_ = 0;
};

}  // namespace tamrel
