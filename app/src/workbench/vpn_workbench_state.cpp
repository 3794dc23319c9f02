#include "workbench/vpn_workbench_state.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

#include "foundation/errors.h"
#include "services/region_usability.h"
#include "services/xray_config_builder.h"
#include "workbench/status_texts.h"
#include "workbench/storage_failure_texts.h"
#include "workbench/tunnel_check_texts.h"

namespace tamrel {

namespace {

// Interval of the status poll, which ticks only while the tunnel is reported as running.
constexpr auto kStatusPollPeriod = std::chrono::seconds(10);

bool sameReportedStatus(const DesktopSessionStatus& a, const DesktopSessionStatus& b) {
    // The apps to restart take no part: they change nothing the screen shows by themselves.
    return a.isRunning == b.isRunning && a.binaryPath == b.binaryPath &&
           a.configPath == b.configPath && a.localEndpoint == b.localEndpoint &&
           a.lastError == b.lastError && a.xrayVersion == b.xrayVersion;
}

// The host's answer to a connect that a disconnect ended while it waited for the core.
bool isCancelledConnect(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ChannelCallException& e) {
        return e.code() == QLatin1String(kXrayConnectCancelled);
    } catch (...) {
        return false;
    }
}

// The record without the account's credentials, as after a sign-out.
VpnDraft withoutCredentials(const VpnDraft& draft) {
    // Used for both the stored record and the shown one, so a sign-out blanks the same three
    // fields in each.
    return draft.copyWith(
        {.clientId = QString(), .realityPassword = QString(), .shortId = QString()});
}

// Points the record at `region` of `profile` and selects it.
VpnDraft withRegion(const VpnDraft& draft, const VpnAccessProfile& profile,
                    const VpnServerOption& region) {
    // Builds a new record and leaves `draft` untouched. The region's id goes in together with its
    // access data, so the selection and the connection details cannot point at different regions.
    return draft.applyAccessProfile(profile, region).copyWith({.selectedRegionId = region.id});
}

// Shows `session` with its `regions`, the record moved by `adoptRegion` onto the region the
// session was stored on.
void showAccount(WorkbenchState& s, const AccountSession& session,
                 const QList<VpnServerOption>& regions,
                 const std::function<VpnDraft(const VpnDraft&)>& adoptRegion) {
    // Meant to be called inside one update(), so that session, record and regions change together.
    s.session = session;
    s.draft = adoptRegion(s.draft);
    s.regions = regions;
}

// The region with `selectedId`, else the first; raises StateException for an empty list.
VpnServerOption resolveSelectedRegion(const QList<VpnServerOption>& regions,
                                      const QString& selectedId) {
    if (regions.isEmpty()) {
        throw StateException(QCoreApplication::translate(
            "VpnWorkbenchState", "No VPN regions are available for this account."));
    }
    if (!selectedId.isEmpty()) {
        for (const auto& region : regions) {
            if (region.id == selectedId)
                return region;
        }
    }
    return regions.first();
}

// The account's regions, or the servers of `fallback` when the list has none or cannot be
// fetched; with what either left out.
QCoro::Task<RecordList<VpnServerOption>> safeListRegions(const AccountApi& accountApi,
                                                         QString token, VpnAccessProfile fallback) {
    try {
        auto regions = co_await accountApi.listRegions(std::move(token));
        if (!regions.records.isEmpty())
            co_return regions;
    } catch (...) {
        // Any failure, account errors included, falls back silently.
    }
    RecordList<VpnServerOption> servers{std::move(fallback.servers), fallback.serversLeftOut};
    co_return servers;
}

// A session the service opened that could not be stored is of no use: what landed of it goes,
// and the service ends it, so no live token is left behind. Neither step waits on the other's
// success.
QCoro::Task<> endUnstoredSession(WorkbenchServices services, AccountSession session) {
    try {
        co_await services.sessionStore.clear();
    } catch (...) {
        // Its token is ended at the service all the same.
    }
    try {
        co_await services.accountApi.logout(session.token);
    } catch (...) {
        // The service ends it when it expires.
    }
}

}  // namespace

// What a flow holds on to across its waits. The services outlive the controller, so the flow
// reads them from `services` from its start on without touching the controller. After every
// wait it asks `attached()`, and once the controller has gone it returns without touching the
// controller's state.
class VpnWorkbenchState::FlowGuard {
public:
    // Copies the services out of the controller, so later steps of a flow need no member of it to
    // reach them.
    explicit FlowGuard(VpnWorkbenchState& owner) : services(owner.services_), owner_(&owner) {}

    // QPointer turns null by itself when the QObject is destroyed. The answer holds only until the
    // next co_await, so it has to be asked again after each one.
    bool attached() const { return !owner_.isNull(); }
    // The controller while it is there, else null.
    VpnWorkbenchState* owner() const { return owner_.data(); }

    const WorkbenchServices services;

private:
    QPointer<VpnWorkbenchState> owner_;
};

VpnWorkbenchState::VpnWorkbenchState(WorkbenchServices services, WorkbenchDialogs& dialogs,
                                     VpnDraft defaultDraft, QObject* parent)
    : QObject(parent),
      services_(services),
      dialogs_(dialogs),
      defaultDraft_(defaultDraft),
      state_(std::move(defaultDraft)),
      latencyMonitor_(
          services.latencyProbe, [this] { return state_.regions; },
          [this](const QString& regionId, RegionLatency latency) {
              state_.regionLatencies.insert(regionId, latency);
              emit regionLatencyMeasured(regionId, latency);
          }),
      tunnelCheck_(services.tunnelProbe, services.connectivityEvents, services.notifications,
                   [this](const TunnelCheckPhase& phase) { showTunnelCheck(phase); }) {}

VpnWorkbenchState::~VpnWorkbenchState() {
    if (statusTimer_ != nullptr)
        statusTimer_->stop();
    services_.desktopApi.setStatusListener({});
}

void VpnWorkbenchState::initState() {
    // The host tells at once when the tunnel ends on its own; the poll stays as the safety net.
    services_.desktopApi.setStatusListener(
        [self = QPointer<VpnWorkbenchState>(this)](const DesktopSessionStatus& status) {
            if (self)
                self->tunnelStatusPushed(status);
        });
    loadState();
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(kStatusPollPeriod);
    QObject::connect(statusTimer_, &QTimer::timeout, this, [this] { refreshDesktopStatus(); });
    statusTimer_->start();
}

QCoro::Task<> VpnWorkbenchState::loadState() {
    const FlowGuard flow(*this);
    // Both loads start before either is awaited.
    auto settingsLoad = flow.services.settingsStore.load();
    auto sessionLoad = flow.services.sessionStore.load();
    std::optional<VpnDraft> draft;
    try {
        draft = co_await std::move(settingsLoad);
    } catch (...) {
        // Unreadable stored settings must not keep the screen loading for ever: start from
        // the defaults (the stored text stays as it is until the next save).
    }
    const StoredSessionLoad stored = co_await std::move(sessionLoad);
    if (!flow.attached())
        co_return;

    const std::optional<AccountSession>& session = stored.session;
    // Without a session the record's credentials are of no use (a sign-out that could not save
    // the record left them): not carried on, so the next save removes them from disk.
    const VpnDraft loaded =
        session ? draft.value_or(defaultDraft_) : withoutCredentials(draft.value_or(defaultDraft_));
    startNotice_ = stored.notice;
    update([&](WorkbenchState& s) {
        s.draft = loaded;
        s.session = session;
        takeDesktopStatus(s, DesktopSessionStatus{});
        s.loading = false;
        s.statusMessage = idleStatusMessage(session, s.desktopStatus);
        if (session)
            s.regions = session->vpnAccess.servers;
    });
    if (session)
        emailField_.setText(session->user.email);
    if (stored.notice)
        showMessage(*stored.notice);

    QCoro::Task<> statusRefresh = refreshDesktopStatus(true);
    QCoro::Task<> whitelistRefresh = refreshWhitelistOnLaunch(loaded);
    debugPass_.reportStateLoaded(session.has_value());
    std::optional<QCoro::Task<>> accountRefresh;
    if (session)
        accountRefresh.emplace(refreshAccountSession());
    debugPass_.scheduleIfEnabled(*this);

    // A connect at start takes the account, the region and the whitelist as they now stand.
    co_await std::move(statusRefresh);
    co_await std::move(whitelistRefresh);
    if (accountRefresh)
        co_await std::move(*accountRefresh);
    if (flow.attached())
        connectAtStart_.afterStartRefreshes(*this);
}

QCoro::Task<> VpnWorkbenchState::refreshWhitelistOnLaunch(VpnDraft loaded) {
    const FlowGuard flow(*this);
    const bool hadWhitelist = loaded.hasWhitelistRules();
    const std::optional<QString> failure = co_await adoptLatestWhitelist(std::move(loaded));
    if (!failure || !flow.attached())
        co_return;
    const QString text = whitelistRefreshFailedMessage(*failure, hadWhitelist);
    // Routing goes on with an outdated list until the next start: worth saying outside the
    // window. Without stored rules the next connect tries again, which the window says.
    if (hadWhitelist)
        flow.services.notifications.show(whitelistKeptNotice(*failure));
    if (state_.busy) {
        showMessage(text);
        co_return;
    }
    update([&](WorkbenchState& s) { s.statusMessage = text; });
}

QCoro::Task<std::optional<QString>> VpnWorkbenchState::adoptLatestWhitelist(VpnDraft base) {
    const FlowGuard flow(*this);
    std::optional<QString> failure;
    try {
        // Named, not a temporary made into the awaited call's argument: GCC 12 destroys such a
        // temporary twice.
        HeldWhitelist held{base.whitelistPayloadSha256(), base.whitelistGeneratedAt()};
        const RemoteWhitelistSnapshot snapshot =
            co_await flow.services.whitelistService.fetchLatest(std::move(held));
        const DraftChange adoptWhitelist = [snapshot](const VpnDraft& draft) {
            return draft.copyWith({.whitelistEntries = snapshot.entries(),
                                   .whitelistPayloadSha256 = snapshot.payloadSha256(),
                                   .whitelistSuffixRules = snapshot.suffixRules(),
                                   .whitelistGeneratedAt = snapshot.generatedAt()});
        };
        // Also when the window has closed meanwhile: the new whitelist is kept for the next
        // start, merged into the record as stored now (a sign-out may have blanked its
        // credentials since the start).
        const bool stillShown = co_await saveDraftChange(flow, adoptWhitelist);
        if (!stillShown)
            co_return std::nullopt;
        update([&](WorkbenchState& s) {
            s.draft = adoptWhitelist(s.draft);
            s.whitelistDroppedValues = snapshot.droppedValueCount();
        });
    } catch (const WhitelistNotModified&) {
        // The whitelist held is current.
    } catch (...) {
        // The stored whitelist stays as it is; the caller says why.
        failure = describeError(std::current_exception());
    }
    co_return failure;
}

QCoro::Task<> VpnWorkbenchState::refreshDesktopStatus(bool force) {
    if (state_.loading)
        co_return;
    if (state_.busy && !force)
        co_return;
    const FlowGuard flow(*this);
    const quint64 operationsBefore = operationsStarted_;
    try {
        auto status = co_await flow.services.desktopApi.status();
        if (!flow.attached())
            co_return;
        // Stopped by nobody here only if no operation began while this poll waited (one under
        // way when it began made it skip, unless forced at the start, when nothing runs yet).
        showReportedStatus(std::move(status), operationsStarted_ == operationsBefore);
    } catch (...) {
        // The next tick tries again.
    }
}

void VpnWorkbenchState::tunnelStatusPushed(const DesktopSessionStatus& status) {
    // A connect or disconnect under way says how the tunnel ended itself; before the stored
    // state is there, the start's forced refresh reads the status anyway.
    if (state_.loading || state_.tunnelChange != TunnelChange::none)
        return;
    showReportedStatus(status, true);
}

void VpnWorkbenchState::showReportedStatus(DesktopSessionStatus status, bool nobodyStopped) {
    const QString lastError = status.lastError ? status.lastError->trimmed() : QString();
    // An operation under way keeps its progress text; the status line follows at the next poll.
    const QString message = state_.busy            ? state_.statusMessage
                            : !lastError.isEmpty() ? *status.lastError
                                                   : idleStatusMessage(state_.session, status);
    if (sameReportedStatus(status, state_.desktopStatus) && message == state_.statusMessage)
        return;
    const bool endedOnItsOwn = state_.desktopStatus.isRunning && !status.isRunning && nobodyStopped;
    update([&](WorkbenchState& s) {
        takeDesktopStatus(s, std::move(status));
        s.statusMessage = message;
    });
    if (endedOnItsOwn) {
        services_.notifications.show(
            tunnelEndedNotice(lastError.isEmpty() ? std::nullopt : std::optional(lastError)));
    }
}

void VpnWorkbenchState::restateStatus() {
    if (state_.loading || state_.busy)
        return;
    showReportedStatus(state_.desktopStatus, false);
}

QString VpnWorkbenchState::idleStatusMessage(const std::optional<AccountSession>& session,
                                             const DesktopSessionStatus& status) const {
    if (startNotice_ && !session && !status.isRunning)
        return *startNotice_;
    if (session && status.isRunning) {
        if (const auto checked = tunnelCheckStatusMessage(state_.tunnelCheck))
            return *checked;
    }
    return buildStatusMessage(session, status, !state_.tunnelWithoutWhitelist);
}

void VpnWorkbenchState::beginOperation(const QString& progress, TunnelChange change) {
    ++operationsStarted_;
    ++operationsUnderWay_;
    update([&](WorkbenchState& s) {
        s.busy = true;
        s.tunnelChange = change;
        s.tunnelStartWaiting = false;
        s.statusMessage = progress;
    });
}

void VpnWorkbenchState::endOperation() {
    if (--operationsUnderWay_ > 0)
        return;
    update([](WorkbenchState& s) {
        s.busy = false;
        s.tunnelChange = TunnelChange::none;
        s.tunnelStartWaiting = false;
    });
}

void VpnWorkbenchState::showDisconnected(const DesktopSessionStatus& status) {
    update([&](WorkbenchState& s) {
        takeDesktopStatus(s, status);
        s.statusMessage = disconnectOutcomeMessage(status);
    });
}

void VpnWorkbenchState::takeDesktopStatus(WorkbenchState& s, DesktopSessionStatus status) {
    if (!status.isRunning) {
        tunnelCheck_.tunnelStopped();
        s.tunnelCheck = TunnelNotChecked{};
        connectOutcome_.reset();
    }
    s.desktopStatus = std::move(status);
}

void VpnWorkbenchState::showTunnelCheck(const TunnelCheckPhase& phase) {
    // The check's texts take the status line only where nothing else is said: as a check starts
    // while no operation has the line, and for its result while the line says it is under way.
    const bool checking = std::holds_alternative<TunnelChecking>(phase);
    const bool lineIsTheChecks =
        checking ? !state_.busy : state_.statusMessage == tunnelCheckingMessage();
    // The connect's own check: once answered, the connect's outcome, which may say more than the
    // connected text.
    const std::optional<QString> outcome =
        checking ? std::nullopt : std::exchange(connectOutcome_, std::nullopt);
    update([&](WorkbenchState& s) {
        s.tunnelCheck = phase;
        if (!lineIsTheChecks)
            return;
        s.statusMessage = std::holds_alternative<TunnelAnswered>(phase) && outcome
                              ? *outcome
                              : idleStatusMessage(s.session, s.desktopStatus);
    });
}

void VpnWorkbenchState::showMessage(const QString& text) {
    emit messageShown(text);
}

void VpnWorkbenchState::tellLeftOutRecords(qsizetype regions, qsizetype users) {
    if (const std::optional<QString> text = leftOutRecordsMessage(regions, users))
        showMessage(*text);
}

QCoro::Task<> VpnWorkbenchState::saveDraft(DraftChange change) {
    const FlowGuard flow(*this);
    // Builds on the record still being written, if there is one. When a region choice is being
    // saved and a whitelist arrives, the second save holds both changes; starting from the shown
    // record would drop the region.
    VpnDraft next = change(draftBeingSaved_ ? *draftBeingSaved_ : state_.draft);
    draftBeingSaved_ = next;
    // Counts overlapping saves. With two under way, the first to finish leaves 1 and keeps the
    // pending record; the second reaches 0 and releases it.
    ++savesUnderWay_;
    std::exception_ptr failure;
    try {
        co_await flow.services.settingsStore.save(std::move(next));
    } catch (...) {
        // Kept rather than thrown on at once, so that the count below is brought down after a
        // failed save too.
        failure = std::current_exception();
    }
    // attached() must be tested first, because the count is a member and may be gone. After the
    // last save the next one starts from the shown record again, so callers have to apply their
    // change there once this returns.
    if (flow.attached() && --savesUnderWay_ == 0)
        draftBeingSaved_.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> VpnWorkbenchState::changeSettings(DraftChange change) {
    if (state_.loading) {
        // A save now would be made onto the defaults and replace the stored record.
        throw StateException(tr("The stored settings are still loading; try again in a moment."));
    }
    const FlowGuard flow(*this);
    co_await saveDraft(change);
    if (flow.attached())
        update([&](WorkbenchState& s) { s.draft = change(s.draft); });
}

// Stores a change whether or not the controller still exists. True means it is still there and the
// caller should apply the change to the shown state; false means the change is saved but there is
// nothing left to show. A failed load or save is thrown to the caller.
QCoro::Task<bool> VpnWorkbenchState::saveDraftChange(FlowGuard flow, DraftChange change) {
    if (VpnWorkbenchState* owner = flow.owner()) {
        co_await owner->saveDraft(change);
        co_return flow.attached();
    }
    // With no controller there is no record in memory, so the change is merged into what is on
    // disk.
    const VpnDraft stored = co_await flow.services.settingsStore.load();
    co_await flow.services.settingsStore.save(change(stored));
    co_return false;
}

QCoro::Task<VpnServerOption> VpnWorkbenchState::selectedRegionOf(FlowGuard flow,
                                                                 QList<VpnServerOption> regions) {
    QString selectedId;
    // No wait lies between owner() and the read, so the pointer cannot go stale in between.
    if (const VpnWorkbenchState* owner = flow.owner()) {
        selectedId = owner->state_.draft.selectedRegionId();
    } else {
        const VpnDraft stored = co_await flow.services.settingsStore.load();
        selectedId = stored.selectedRegionId();
    }
    // Throws for an empty list, which ends the calling flow before it stores anything.
    co_return resolveSelectedRegion(regions, selectedId);
}

QCoro::Task<std::optional<VpnWorkbenchState::DraftChange>> VpnWorkbenchState::storeSessionOnRegion(
    FlowGuard flow, AccountSession session, VpnServerOption region) {
    const VpnAccessProfile profile = session.vpnAccess;
    // Handed back so the caller can repeat it on the shown record. It holds copies of the profile
    // and region, since it is used after further waits.
    DraftChange adoptRegion = [profile, region](const VpnDraft& draft) {
        return withRegion(draft, profile, region);
    };
    // The session is written first. If that fails, the exception leaves the stored record
    // unchanged.
    co_await flow.services.sessionStore.save(session);
    const bool stillShown = co_await saveDraftChange(flow, adoptRegion);
    if (!stillShown)
        co_return std::nullopt;
    co_return adoptRegion;
}

QCoro::Task<VpnWorkbenchState::ForgottenAccount> VpnWorkbenchState::forgetStoredAccount(
    FlowGuard flow) {
    // A full disk fails the writes but not the removals: each step goes on after another's
    // failure, so as little of the account stays as can be.
    ForgottenAccount forgotten;
    try {
        co_await flow.services.sessionStore.clear();
    } catch (...) {
        forgotten.leftovers.sessionReadable = true;
    }
    try {
        co_await flow.services.desktopApi.removeClientConfig();
    } catch (...) {
        forgotten.leftovers.clientConfigKept = true;
    }
    try {
        forgotten.attached = co_await saveDraftChange(flow, withoutCredentials);
    } catch (...) {
        forgotten.leftovers.settingsUnsaved = true;
        forgotten.attached = flow.attached();
    }
    co_return forgotten;
}

// Callers make sure the controller still exists when they call these two.
QCoro::Task<> VpnWorkbenchState::handleAccountApiError(AccountApiException error, bool notify) {
    // Some account errors mean the session can no longer be used; these take the same path as a
    // sign-out, with the error as the text. Others change only the status line and keep the user
    // signed in.
    if (error.shouldClearSession()) {
        co_await resetAccountState(error.message(), notify);
        co_return;
    }
    update([&](WorkbenchState& s) { s.statusMessage = error.message(); });
    if (notify)
        showMessage(error.message());
}

QCoro::Task<> VpnWorkbenchState::handleFlowError(std::exception_ptr error) {
    // C++ does not allow co_await inside a catch block, so the error is copied out and dealt with
    // after the handler.
    std::optional<AccountApiException> accountError;
    try {
        std::rethrow_exception(error);
    } catch (const AccountApiException& e) {
        accountError = e;
    } catch (...) {
    }
    if (accountError) {
        co_await handleAccountApiError(*accountError, true);
        co_return;
    }
    const QString text = describeError(error);
    update([&](WorkbenchState& s) { s.statusMessage = text; });
    showMessage(text);
}

QCoro::Task<> VpnWorkbenchState::resetAccountState(QString message, bool notify) {
    const FlowGuard flow(*this);
    const ForgottenAccount forgotten = co_await forgetStoredAccount(flow);
    if (!forgotten.attached)
        co_return;
    passwordField_.clear();
    startNotice_.reset();
    // Signed out whatever stays on disk: the record shown is without the credentials, so the
    // next save that succeeds removes them there too.
    update([&](WorkbenchState& s) {
        s.session.reset();
        s.draft = withoutCredentials(s.draft);
        s.users.clear();
        s.statusMessage = message;
    });
    if (notify)
        showMessage(message);
    if (const auto leftovers = signOutLeftoversMessage(forgotten.leftovers))
        showMessage(*leftovers);
}

// Wraps an operation in the busy state and turns its exceptions into messages. `body` is taken by
// value for a reason: the captures of a coroutine lambda live in the lambda object, so it has to
// stay alive here until the awaited work has finished.
QCoro::Task<> VpnWorkbenchState::runUserOperation(QString progress, OperationBody body,
                                                  TunnelChange change) {
    const FlowGuard flow(*this);
    beginOperation(progress, change);
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    // Handled before the operation ends, so the screen stays busy while an account reset is still
    // writing.
    if (failure && flow.attached())
        co_await handleFlowError(failure);
    // Asked again because handling the error may itself have waited.
    if (flow.attached())
        endOperation();
}

QCoro::Task<> VpnWorkbenchState::signIn() {
    const QString email = emailField_.text().trimmed();
    const QString password = passwordField_.text();
    if (email.isEmpty() || password.isEmpty()) {
        showMessage(tr("Email and password are required."));
        co_return;
    }
    const FlowGuard flow(*this);
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountApi& accountApi = flow.services.accountApi;
        const AccountSession session = co_await accountApi.login(email, password);
        const auto listed = co_await safeListRegions(accountApi, session.token, session.vpnAccess);
        const QList<VpnServerOption>& regions = listed.records;
        RecordList<AccountUser> users;
        if (session.isAdmin())
            users = co_await accountApi.listUsers(session.token);
        if (flow.attached())
            tellLeftOutRecords(listed.leftOut, users.leftOut);
        // Stored even when the window has closed meanwhile: the service has opened the session.
        const VpnServerOption region = co_await selectedRegionOf(flow, regions);
        std::optional<DraftChange> adoptRegion;
        std::exception_ptr notStored;
        try {
            adoptRegion = co_await storeSessionOnRegion(flow, session, region);
        } catch (...) {
            notStored = std::current_exception();
        }
        if (notStored) {
            co_await endUnstoredSession(flow.services, session);
            if (!flow.attached())
                co_return;
            const QString text = sessionNotStoredMessage(describeError(notStored));
            update([&](WorkbenchState& s) { s.statusMessage = text; });
            showMessage(text);
            co_return;
        }
        if (!adoptRegion)
            co_return;
        passwordField_.clear();
        startNotice_.reset();
        update([&](WorkbenchState& s) {
            showAccount(s, session, regions, *adoptRegion);
            s.users = users.records;
            s.statusMessage = signedInMessage(session);
        });
        showMessage(session.isAdmin()
                        ? tr("Admin tools are ready.")
                        : tr("Account ready. Connect when you want to start routing."));
    };
    co_await runUserOperation(tr("Signing in..."), work);
}

QCoro::Task<> VpnWorkbenchState::signOut() {
    const FlowGuard flow(*this);
    const std::optional<AccountSession> session = state_.session;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        if (state_.desktopStatus.isRunning) {
            DesktopSessionStatus status;
            try {
                status = co_await flow.services.desktopApi.disconnect();
            } catch (...) {
                // The session stays while the tunnel could not be stopped; the poll rewrites
                // the status line.
                co_return;
            }
            if (flow.attached())
                update([&](WorkbenchState& s) { takeDesktopStatus(s, std::move(status)); });
        }
        if (session) {
            try {
                co_await flow.services.accountApi.logout(session->token);
            } catch (...) {
                // Signing out locally does not depend on the service.
            }
        }
        if (!flow.attached()) {
            // Closed meanwhile: the account is forgotten on disk all the same, as far as it can.
            co_await forgetStoredAccount(flow);
            co_return;
        }
        co_await resetAccountState(tr("Signed out."), false);
    };
    co_await runUserOperation(
        tr("Signing out..."), work,
        state_.desktopStatus.isRunning ? TunnelChange::stopping : TunnelChange::none);
}

QCoro::Task<> VpnWorkbenchState::refreshAccountSession() {
    if (!state_.session)
        co_return;
    const FlowGuard flow(*this);
    const AccountApi& accountApi = flow.services.accountApi;
    const AccountSession current = *state_.session;
    const QString token = current.token;
    std::optional<AccountApiException> accountError;
    try {
        const AccountUser user = co_await accountApi.currentUser(token);
        const VpnAccessProfile profile = co_await accountApi.currentVpnAccess(token);
        const auto listed = co_await safeListRegions(accountApi, token, profile);
        const QList<VpnServerOption>& regions = listed.records;
        RecordList<AccountUser> users;
        if (user.isAdmin())
            users = co_await accountApi.listUsers(token);
        if (flow.attached())
            tellLeftOutRecords(listed.leftOut, users.leftOut);
        // Stored even when the window has closed meanwhile.
        const AccountSession session = current.copyWith(user, profile);
        const VpnServerOption region = co_await selectedRegionOf(flow, regions);
        const auto adoptRegion = co_await storeSessionOnRegion(flow, session, region);
        if (!adoptRegion)
            co_return;
        update([&](WorkbenchState& s) {
            showAccount(s, session, regions, *adoptRegion);
            s.users = users.records;
        });
    } catch (const AccountApiException& error) {
        accountError = error;
    } catch (...) {
        // A background refresh that cannot finish leaves things as they were.
    }
    if (!accountError || !flow.attached())
        co_return;
    co_await handleAccountApiError(*accountError, false);
    // Signed out without asking (the session expired, the account was disabled): the window
    // may not be in sight.
    if (accountError->shouldClearSession() && flow.attached())
        flow.services.notifications.show(sessionEndedNotice(accountError->message()));
}

QCoro::Task<> VpnWorkbenchState::changePassword() {
    if (!state_.session)
        co_return;
    const FlowGuard flow(*this);
    const auto request = co_await dialogs_.askPasswordChange();
    if (!flow.attached() || !request)
        co_return;
    const QString token = state_.session ? state_.session->token : QString();
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await flow.services.accountApi.changePassword(token, request->currentPassword,
                                                         request->newPassword);
        if (!flow.attached())
            co_return;
        update([](WorkbenchState& s) { s.statusMessage = tr("Password updated."); });
        showMessage(tr("Password updated."));
    };
    co_await runUserOperation(tr("Updating password..."), work);
}

QCoro::Task<> VpnWorkbenchState::connect() {
    if (!state_.session) {
        showMessage(tr("Sign in before connecting."));
        co_return;
    }
    const FlowGuard flow(*this);
    const AccountSession current = *state_.session;
    const QString token = current.token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountApi& accountApi = flow.services.accountApi;
        const AccountUser user = co_await accountApi.currentUser(token);
        const VpnAccessProfile profile = co_await accountApi.currentVpnAccess(token);
        const auto listed = co_await safeListRegions(accountApi, token, profile);
        const QList<VpnServerOption>& regions = listed.records;
        if (!flow.attached())
            co_return;
        tellLeftOutRecords(listed.leftOut, 0);
        if (regions.isEmpty()) {
            const QString text = tr("No VPN regions are available for this account.");
            update([&](WorkbenchState& s) { s.statusMessage = text; });
            showMessage(text);
            co_return;
        }
        const VpnServerOption region =
            resolveSelectedRegion(regions, state_.draft.selectedRegionId());
        // Refused before anything is stored or started: the tunnel could not use it.
        if (const auto unusable = regionUnusableReason(region))
            throw StateException(*unusable);
        // Without a whitelist rule the tunnel would route nothing through the VPN: one more
        // try, merged before the region is stored so that both land in the record.
        std::optional<QString> whitelistFailure;
        if (!state_.draft.hasWhitelistRules()) {
            update([](WorkbenchState& s) { s.statusMessage = tr("Loading the whitelist..."); });
            whitelistFailure = co_await adoptLatestWhitelist(state_.draft);
            if (!flow.attached())
                co_return;
        }
        update([&](WorkbenchState& s) {
            //: %1 is the name of the region the VPN connection goes through.
            s.statusMessage = tr("Preparing VPN via %1...").arg(region.label);
        });
        const AccountSession session = current.copyWith(user, profile);
        const auto adoptRegion = co_await storeSessionOnRegion(flow, session, region);
        if (!adoptRegion)
            co_return;
        // The tunnel starts from the newest record: the whitelist refresh may have landed.
        const VpnDraft draft = (*adoptRegion)(state_.draft);
        const bool withWhitelist = draft.hasWhitelistRules();
        emit tunnelStarting(draft);
        // The host answers once the core accepts connections, which may take seconds; until
        // then a disconnect may end the wait, and then it says how the tunnel ended.
        update([](WorkbenchState& s) {
            s.statusMessage = tr("Starting Xray...");
            s.tunnelStartWaiting = true;
        });
        // Busy, so the one operation that can start meanwhile is the disconnect offered for it.
        const quint64 operationsBefore = operationsStarted_;
        std::optional<DesktopSessionStatus> started;
        std::exception_ptr failure;
        try {
            started = co_await flow.services.desktopApi.connect(draft);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!flow.attached())
            co_return;
        const bool stopped = operationsStarted_ != operationsBefore;
        if (failure) {
            if (!stopped) {
                update([](WorkbenchState& s) { s.tunnelStartWaiting = false; });
                std::rethrow_exception(failure);
            }
            // A real failure still matters (an unusable core), said beside the disconnect's.
            if (!isCancelledConnect(failure))
                showMessage(describeError(failure));
            co_return;
        }
        const DesktopSessionStatus status = *started;
        if (stopped) {
            update([&](WorkbenchState& s) { showAccount(s, session, regions, *adoptRegion); });
            // Started before the disconnect reached the host, or after it (the call goes out
            // once the configuration is built): stopped again either way.
            if (status.isRunning) {
                const DesktopSessionStatus after = co_await flow.services.desktopApi.disconnect();
                if (!flow.attached())
                    co_return;
                showDisconnected(after);
            }
            co_return;
        }
        const QString outcome = connectOutcomeMessage(status, withWhitelist, whitelistFailure);
        // Running says only that the core runs: the outcome waits for the server to answer a
        // check through the entry that sends everything to it.
        const std::optional<LocalSocksEntry> checkedEntry =
            status.isRunning ? fullVpnEntry(draft) : std::nullopt;
        update([&](WorkbenchState& s) {
            showAccount(s, session, regions, *adoptRegion);
            s.tunnelStartWaiting = false;
            takeDesktopStatus(s, status);
            s.tunnelWithoutWhitelist = !withWhitelist;
            s.statusMessage = checkedEntry ? tunnelCheckingMessage() : outcome;
        });
        if (checkedEntry) {
            connectOutcome_ = outcome;
            tunnelCheck_.tunnelStarted(checkedEntry->host, checkedEntry->port);
        }
        if (const auto recommendation = restartRecommendationMessage(status))
            showMessage(*recommendation);
    };
    co_await runUserOperation(tr("Refreshing VPN access..."), work, TunnelChange::starting);
}

QCoro::Task<> VpnWorkbenchState::disconnect() {
    const FlowGuard flow(*this);
    //: The status line while the VPN connection is being stopped.
    beginOperation(tr("Stopping..."), TunnelChange::stopping);
    try {
        const DesktopSessionStatus status = co_await flow.services.desktopApi.disconnect();
        if (!flow.attached())
            co_return;
        showDisconnected(status);
    } catch (...) {
        if (flow.attached()) {
            const QString text = describeError(std::current_exception());
            update([&](WorkbenchState& s) { s.statusMessage = text; });
            showMessage(text);
        }
    }
    if (flow.attached())
        endOperation();
}

void VpnWorkbenchState::openAdminPage() {
    if (!state_.isAdmin())
        return;
    // The page outlives nothing it is given: each function checks the workbench still exists.
    QPointer<VpnWorkbenchState> self(this);
    AdminUsersPageInputs inputs;
    // Users and the busy flag are handed over as functions, so the page reads the current values
    // rather than a copy from when it was opened.
    inputs.users = [self] {
        return self ? self->state_.users : QList<AccountUser>();
    };
    inputs.busy = [self] {
        return self && self->state_.busy;
    };
    // Reading the session here depends on the isAdmin() check at the top.
    inputs.administratorEmail = state_.session->user.email;
    inputs.onCreateUser = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->createUser();
    };
    inputs.onToggleActive = [self](AccountUser user) -> QCoro::Task<> {
        if (self)
            co_await self->toggleUserActive(std::move(user));
    };
    inputs.onResetPassword = [self](AccountUser user) -> QCoro::Task<> {
        if (self)
            co_await self->resetUserPassword(std::move(user));
    };
    inputs.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->refreshAccountSession();
    };
    dialogs_.openAdminPage(std::move(inputs));
}

QCoro::Task<> VpnWorkbenchState::createUser() {
    if (!state_.isAdmin())
        co_return;
    const FlowGuard flow(*this);
    const auto request = co_await dialogs_.askCreateUser();
    if (!flow.attached() || !request || !state_.isAdmin())
        co_return;
    const QString token = state_.session->token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountApi& accountApi = flow.services.accountApi;
        co_await accountApi.createUser(token, request->email, request->password, request->role);
        const RecordList<AccountUser> users = co_await accountApi.listUsers(token);
        if (!flow.attached())
            co_return;
        update([&](WorkbenchState& s) {
            s.users = users.records;
            s.statusMessage = tr("User created.");
        });
        showMessage(tr("User created."));
        tellLeftOutRecords(0, users.leftOut);
    };
    co_await runUserOperation(tr("Creating user..."), work);
}

QCoro::Task<> VpnWorkbenchState::toggleUserActive(AccountUser user) {
    if (!state_.isAdmin())
        co_return;
    const FlowGuard flow(*this);
    const QString token = state_.session->token;
    // The texts follow the row as it was before the change.
    const bool wasActive = user.isActive;
    const QString progress = wasActive
                                 //: %1 is the e-mail address of the account being disabled.
                                 ? tr("Disabling %1...").arg(user.email)
                                 //: %1 is the e-mail address of the account being enabled.
                                 : tr("Enabling %1...").arg(user.email);
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountApi& accountApi = flow.services.accountApi;
        co_await accountApi.setUserActive(token, user.id, !wasActive);
        const RecordList<AccountUser> users = co_await accountApi.listUsers(token);
        if (!flow.attached())
            co_return;
        const QString text = wasActive
                                 //: %1 is the e-mail address of the account just disabled.
                                 ? tr("%1 disabled.").arg(user.email)
                                 //: %1 is the e-mail address of the account just enabled.
                                 : tr("%1 enabled.").arg(user.email);
        update([&](WorkbenchState& s) {
            s.users = users.records;
            s.statusMessage = text;
        });
        showMessage(text);
        tellLeftOutRecords(0, users.leftOut);
    };
    co_await runUserOperation(progress, work);
}

QCoro::Task<> VpnWorkbenchState::resetUserPassword(AccountUser user) {
    if (!state_.isAdmin())
        co_return;
    const FlowGuard flow(*this);
    const auto request = co_await dialogs_.askPasswordReset(user.email);
    if (!flow.attached() || !request || !state_.isAdmin())
        co_return;
    const QString token = state_.session->token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await flow.services.accountApi.adminChangePassword(token, user.id, request->newPassword);
        if (!flow.attached())
            co_return;
        const QString text = tr("Password reset for %1.").arg(user.email);
        update([&](WorkbenchState& s) { s.statusMessage = text; });
        showMessage(text);
    };
    co_await runUserOperation(tr("Resetting password for %1...").arg(user.email), work);
}

QCoro::Task<> VpnWorkbenchState::changeRegion(QString regionId) {
    if (state_.regions.isEmpty())
        co_return;
    const FlowGuard flow(*this);
    const VpnServerOption region = resolveSelectedRegion(state_.regions, regionId);
    if (const auto unusable = regionUnusableReason(region)) {
        // The selection stays where it was.
        co_await handleFlowError(std::make_exception_ptr(StateException(*unusable)));
        co_return;
    }
    std::optional<VpnAccessProfile> profile;
    if (state_.session)
        profile = state_.session->vpnAccess;
    const DraftChange select = [profile, region](const VpnDraft& draft) {
        return profile ? withRegion(draft, *profile, region)
                       : draft.copyWith({.selectedRegionId = region.id});
    };
    const QString keptLabel =
        resolveSelectedRegion(state_.regions, state_.draft.selectedRegionId()).label;
    std::exception_ptr failure;
    try {
        co_await saveDraft(select);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!flow.attached())
        co_return;
    if (failure) {
        // The shown record, and the selector with it, stays as it was: said, so that the choice
        // does not look ignored.
        const QString text = regionNotSavedMessage(region.label, keptLabel, describeError(failure));
        update([&](WorkbenchState& s) { s.statusMessage = text; });
        showMessage(text);
        co_return;
    }
    update([&](WorkbenchState& s) { s.draft = select(s.draft); });
}

}  // namespace tamrel
