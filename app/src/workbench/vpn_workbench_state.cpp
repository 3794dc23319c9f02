#include "workbench/vpn_workbench_state.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <utility>

#include "foundation/errors.h"

namespace tamrel {

namespace {

constexpr auto kStatusPollPeriod = std::chrono::seconds(10);
const QString kDebugPrefix = QStringLiteral("[TAMREL_DEBUG_AUTOCONNECT] ");
constexpr qsizetype kDiagnosticBlockSize = 900;
#ifdef _WIN32
constexpr char kPlatformName[] = "windows";
#else
constexpr char kPlatformName[] = "linux";
#endif

// A diagnostic log's content as text; an absent one is empty.
QString debugTextForm(const engine::ChannelValue& value) {
    if (const auto* text = value.as<std::string>())
        return QString::fromStdString(*text);
    if (const auto* flag = value.as<bool>())
        return *flag ? "true" : "false";
    if (const auto* small = value.as<std::int32_t>())
        return QString::number(*small);
    if (const auto* large = value.as<std::int64_t>())
        return QString::number(*large);
    if (const auto* real = value.as<double>())
        return QString::number(*real);
    if (const auto* bytes = value.as<engine::ChannelBytes>()) {
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()),
                                 static_cast<qsizetype>(bytes->size()));
    }
    if (const auto* list = value.as<engine::ChannelList>()) {
        QStringList parts;
        for (const auto& item : *list)
            parts << debugTextForm(item);
        return "[" + parts.join(", ") + "]";
    }
    if (const auto* map = value.as<engine::ChannelMap>()) {
        QStringList parts;
        for (const auto& [key, item] : *map) {
            parts << QString::fromStdString(key) + ": " + debugTextForm(item);
        }
        return "{" + parts.join(", ") + "}";
    }
    return QString();
}

bool sameReportedStatus(const DesktopSessionStatus& a, const DesktopSessionStatus& b) {
    // The apps to restart take no part: they change nothing the screen shows by themselves.
    return a.isRunning == b.isRunning && a.binaryPath == b.binaryPath &&
           a.configPath == b.configPath && a.localEndpoint == b.localEndpoint &&
           a.lastError == b.lastError;
}

QString signedInMessage(const AccountSession& session) {
    if (session.isAdmin())
        return QStringLiteral("Signed in as admin.");
    return QStringLiteral("Signed in as %1.").arg(session.user.email);
}

// Points the record at `region` of `profile` and selects it.
VpnDraft withRegion(const VpnDraft& draft, const VpnAccessProfile& profile,
                    const VpnServerOption& region) {
    return draft.applyAccessProfile(profile, region).copyWith({.selectedRegionId = region.id});
}

}  // namespace

VpnWorkbenchState::VpnWorkbenchState(WorkbenchServices services, WorkbenchDialogs& dialogs,
                                     VpnDraft defaultDraft, QObject* parent)
    : QObject(parent),
      services_(services),
      dialogs_(dialogs),
      defaultDraft_(defaultDraft),
      state_(std::move(defaultDraft)) {}

VpnWorkbenchState::~VpnWorkbenchState() {
    if (statusTimer_ != nullptr)
        statusTimer_->stop();
}

void VpnWorkbenchState::initState() {
    loadState();
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(kStatusPollPeriod);
    QObject::connect(statusTimer_, &QTimer::timeout, this, [this] { refreshDesktopStatus(); });
    statusTimer_->start();
}

QCoro::Task<> VpnWorkbenchState::loadState() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    // Both loads start before either is awaited.
    auto settingsLoad = services.settingsStore.load();
    auto sessionLoad = services.sessionStore.load();
    std::optional<VpnDraft> draft;
    try {
        draft = co_await std::move(settingsLoad);
    } catch (...) {
        // Unreadable stored settings must not keep the screen loading for ever: start from
        // the defaults (the stored text stays as it is until the next save).
    }
    auto session = co_await std::move(sessionLoad);
    if (!self)
        co_return;

    const VpnDraft loaded = draft.value_or(defaultDraft_);
    update([&](WorkbenchState& s) {
        s.draft = loaded;
        s.session = session;
        s.desktopStatus = DesktopSessionStatus{};
        s.loading = false;
        s.statusMessage = buildStatusMessage(session, s.desktopStatus);
        if (session)
            s.regions = session->vpnAccess.servers;
    });
    if (session)
        emailField_.setText(session->user.email);

    refreshDesktopStatus(true);
    refreshWhitelistOnLaunch(loaded);
    if (debugPass_.compileTimeSwitch && debugPass_.writeLine) {
        debugPass_.writeLine(QStringLiteral("%1hydrate done flag=true hasSession=%2 platform=%3")
                                 .arg(kDebugPrefix, session ? "true" : "false", kPlatformName));
    }
    if (session)
        refreshAccountSession();
    scheduleDebugAutoConnectIfEnabled();
}

void VpnWorkbenchState::scheduleDebugAutoConnectIfEnabled() {
    if (state_.debugAutoConnectStarted)
        return;
    if (!debugPass_.requested && !debugPass_.compileTimeSwitch)
        return;
    if (!debugPass_.writeLine)
        return;
    state_.debugAutoConnectStarted = true;  // a plain mark: nothing on screen changes
    runDebugAutoConnectFlow();
}

QCoro::Task<> VpnWorkbenchState::runDebugAutoConnectFlow() {
    QPointer<VpnWorkbenchState> self(this);
    const auto writeLine = debugPass_.writeLine;
    const std::function<void(const QString&)> log = [writeLine](const QString& line) {
        writeLine(kDebugPrefix + line);
    };
    log(QStringLiteral("scheduler armed; waiting %1 ms before taking action")
            .arg(debugPass_.startDelay.count()));
    co_await QCoro::sleepFor(debugPass_.startDelay);
    if (!self)
        co_return;
    if (!state_.session) {
        log(QStringLiteral("no session cached on this device; sign in manually to proceed."));
        co_return;
    }
    if (state_.isRunning()) {
        log(QStringLiteral("tunnel already running; aborting."));
        co_return;
    }
    // Never the token or a password: only what identifies the account and the route.
    log(QStringLiteral("begin email=%1 region=%2 address=%3")
            .arg(state_.session->user.email, state_.draft.selectedRegionId(),
                 state_.draft.serverAddress()));
    co_await connect();
    if (!self)
        co_return;
    log(QStringLiteral("connect returned isRunning=%1 lastError=%2")
            .arg(state_.isRunning() ? "true" : "false",
                 state_.desktopStatus.lastError.value_or(QStringLiteral("none"))));
    co_await QCoro::sleepFor(debugPass_.probeDelay);
    if (!self)
        co_return;
    co_await probeTunnelReachability(log);
    if (!self)
        co_return;
    std::optional<QString> fetchFailure;
    try {
        const engine::ChannelValue answer = co_await debugPass_.diagnosticLogs();
        if (!self)
            co_return;
        writeDiagnosticLogs(answer);
    } catch (...) {
        fetchFailure = describeError(std::current_exception());
    }
    if (fetchFailure)
        log(QStringLiteral("diagnostic-log fetch failed: ") + *fetchFailure);
    co_await QCoro::sleepFor(debugPass_.disconnectDelay);
    if (!self)
        co_return;
    if (state_.isRunning()) {
        log(QStringLiteral("auto-disconnecting."));
        co_await disconnect();
        if (!self)
            co_return;
    }
    log(QStringLiteral("done."));
}

void VpnWorkbenchState::writeDiagnosticLogs(const engine::ChannelValue& answer) {
    const auto& writeLine = debugPass_.writeLine;
    const auto* logs = answer.as<engine::ChannelMap>();
    if (logs == nullptr || logs->empty()) {
        writeLine(kDebugPrefix + QStringLiteral("diagnostic logs: (empty)"));
        return;
    }
    writeLine(kDebugPrefix + QStringLiteral("diagnostic logs:"));
    for (const auto& [name, value] : *logs) {
        const QString title = QString::fromStdString(name);
        const QString content = debugTextForm(value);
        writeLine(QStringLiteral("---- %1 (%2 bytes) ----").arg(title).arg(content.size()));
        for (qsizetype at = 0; at < content.size(); at += kDiagnosticBlockSize) {
            writeLine(content.mid(at, kDiagnosticBlockSize));
        }
        writeLine(QStringLiteral("---- end %1 ----").arg(title));
    }
}

QCoro::Task<> VpnWorkbenchState::probeTunnelReachability(std::function<void(const QString&)> log) {
    const auto urls = debugPass_.probeUrls;
    const auto probe = debugPass_.probe;
    for (const QUrl& url : urls) {
        const QString endpoint = url.toString();
        QElapsedTimer stopwatch;
        stopwatch.start();
        QString line;
        try {
            const auto response = co_await probe(url);
            if (!response) {
                line = QStringLiteral("probe %1 -> error: no complete answer within 10 seconds.")
                           .arg(endpoint);
            } else {
                line = QStringLiteral("probe %1 -> HTTP %2 in %3 ms (%4 bytes)")
                           .arg(endpoint)
                           .arg(response->status)
                           .arg(stopwatch.elapsed())
                           .arg(response->body.size());
            }
        } catch (...) {
            line = QStringLiteral("probe %1 -> error: %2")
                       .arg(endpoint, describeError(std::current_exception()));
        }
        log(line);
    }
}

std::optional<QString> VpnWorkbenchState::restartRecommendationMessage(
    const DesktopSessionStatus& status) {
    const QStringList& names = status.restartRecommendedAppNames;
    if (!status.isRunning || names.isEmpty())
        return std::nullopt;
    QString joined = names.last();
    if (names.size() > 1) {
        joined = names.first(names.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" and ") + names.last();
    }
    return QStringLiteral("Reopen %1 if it was already open before you connected.").arg(joined);
}

QCoro::Task<> VpnWorkbenchState::refreshWhitelistOnLaunch(VpnDraft loaded) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    // The services outlive the workbench; the store is still there if the window closed.
    SettingsStore& settingsStore = services.settingsStore;
    try {
        const RemoteWhitelistSnapshot snapshot =
            co_await services.whitelistService.fetchLatest(loaded.whitelistPayloadSha256());
        const DraftChange adoptWhitelist = [snapshot](const VpnDraft& draft) {
            return draft.copyWith({.whitelistEntries = snapshot.entries(),
                                   .whitelistPayloadSha256 = snapshot.payloadSha256(),
                                   .whitelistSuffixRules = snapshot.suffixRules()});
        };
        if (!self) {
            // Closed meanwhile: keep the new whitelist for the next start all the same.
            co_await settingsStore.save(adoptWhitelist(loaded));
            co_return;
        }
        co_await saveDraft(adoptWhitelist);
        if (!self)
            co_return;
        update([&](WorkbenchState& s) { s.draft = adoptWhitelist(s.draft); });
    } catch (...) {
        // Not modified, or any failure: the stored whitelist stays as it is, silently.
    }
}

QString VpnWorkbenchState::buildStatusMessage(const std::optional<AccountSession>& session,
                                              const DesktopSessionStatus& status) {
    if (status.isRunning) {
        if (!session) {
            return QStringLiteral(
                "A VPN route is still active. Sign in to refresh access or disconnect it.");
        }
        QString text =
            QStringLiteral("Connected as %1. Tamrel is routing managed apps through the VPN path.")
                .arg(session->user.email);
        if (const auto recommendation = restartRecommendationMessage(status)) {
            text += u' ' + *recommendation;
        }
        return text;
    }
    if (!session)
        return QStringLiteral("Sign in to connect.");
    return signedInMessage(*session);
}

QCoro::Task<> VpnWorkbenchState::refreshDesktopStatus(bool force) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (state_.loading)
        co_return;
    if (state_.busy && !force)
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    try {
        auto status = co_await services.desktopApi.status();
        if (!self)
            co_return;
        const QString lastError = status.lastError ? status.lastError->trimmed() : QString();
        const QString message =
            !lastError.isEmpty() ? *status.lastError : buildStatusMessage(state_.session, status);
        if (sameReportedStatus(status, state_.desktopStatus) && message == state_.statusMessage) {
            co_return;
        }
        update([&](WorkbenchState& s) {
            s.desktopStatus = std::move(status);
            s.statusMessage = message;
        });
    } catch (...) {
        // The next tick tries again.
    }
}

void VpnWorkbenchState::setBusy(bool busy) {
    update([busy](WorkbenchState& s) { s.busy = busy; });
}

void VpnWorkbenchState::showMessage(const QString& text) {
    emit messageShown(text);
}

QCoro::Task<> VpnWorkbenchState::saveDraft(DraftChange change) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    VpnDraft next = change(draftBeingSaved_ ? *draftBeingSaved_ : state_.draft);
    draftBeingSaved_ = next;
    ++savesUnderWay_;
    std::exception_ptr failure;
    try {
        co_await services.settingsStore.save(std::move(next));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && --savesUnderWay_ == 0)
        draftBeingSaved_.reset();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<VpnWorkbenchState::DraftChange>> VpnWorkbenchState::storeSessionOnRegion(
    AccountSession session, VpnServerOption region) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    const VpnAccessProfile profile = session.vpnAccess;
    DraftChange adoptRegion = [profile, region](const VpnDraft& draft) {
        return withRegion(draft, profile, region);
    };
    co_await services.sessionStore.save(session);
    if (!self)
        co_return std::nullopt;
    co_await saveDraft(adoptRegion);
    if (!self)
        co_return std::nullopt;
    co_return adoptRegion;
}

QCoro::Task<QList<VpnServerOption>> VpnWorkbenchState::safeListRegions(
    const AccountApi& accountApi, QString token, QList<VpnServerOption> fallback) {
    try {
        auto regions = co_await accountApi.listRegions(std::move(token));
        if (!regions.isEmpty())
            co_return regions;
    } catch (...) {
        // Any failure, account errors included, falls back silently.
    }
    co_return fallback;
}

VpnServerOption VpnWorkbenchState::resolveSelectedRegion(const QList<VpnServerOption>& regions,
                                                         const QString& selectedId) {
    if (regions.isEmpty()) {
        throw StateException(QStringLiteral("No VPN regions are available for this account."));
    }
    if (!selectedId.isEmpty()) {
        for (const auto& region : regions) {
            if (region.id == selectedId)
                return region;
        }
    }
    return regions.first();
}

QString VpnWorkbenchState::describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ChannelCallException& channelError) {
        return channelError.message().isEmpty() ? channelError.code() : channelError.message();
    } catch (const TamrelException& known) {
        return known.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

// Callers make sure the controller still exists when they call these two.
QCoro::Task<> VpnWorkbenchState::handleAccountApiError(AccountApiException error, bool notify) {
    if (error.shouldClearSession()) {
        co_await resetAccountState(error.message(), notify);
        co_return;
    }
    update([&](WorkbenchState& s) { s.statusMessage = error.message(); });
    if (notify)
        showMessage(error.message());
}

QCoro::Task<> VpnWorkbenchState::handleFlowError(std::exception_ptr error) {
    QPointer<VpnWorkbenchState> self(this);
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
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    co_await services.sessionStore.clear();
    if (!self)
        co_return;
    const DraftChange blankCredentials = [](const VpnDraft& draft) {
        return draft.copyWith(
            {.clientId = QString(), .realityPassword = QString(), .shortId = QString()});
    };
    co_await saveDraft(blankCredentials);
    if (!self)
        co_return;
    passwordField_.clear();
    update([&](WorkbenchState& s) {
        s.session.reset();
        s.draft = blankCredentials(s.draft);
        s.users.clear();
        s.statusMessage = message;
    });
    if (notify)
        showMessage(message);
}

QCoro::Task<> VpnWorkbenchState::runUserOperation(QString progress, OperationBody body) {
    QPointer<VpnWorkbenchState> self(this);
    update([&](WorkbenchState& s) {
        s.busy = true;
        s.statusMessage = progress;
    });
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        co_await handleFlowError(failure);
    if (self)
        setBusy(false);
}

QCoro::Task<> VpnWorkbenchState::signIn() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    const QString email = emailField_.text().trimmed();
    const QString password = passwordField_.text();
    if (email.isEmpty() || password.isEmpty()) {
        showMessage(QStringLiteral("Email and password are required."));
        co_return;
    }
    QPointer<VpnWorkbenchState> self(this);
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountSession session = co_await services.accountApi.login(email, password);
        const auto regions =
            co_await safeListRegions(services.accountApi, session.token, session.vpnAccess.servers);
        QList<AccountUser> users;
        if (session.isAdmin())
            users = co_await services.accountApi.listUsers(session.token);
        if (!self)
            co_return;
        const VpnServerOption region =
            resolveSelectedRegion(regions, state_.draft.selectedRegionId());
        const auto adoptRegion = co_await storeSessionOnRegion(session, region);
        if (!adoptRegion)
            co_return;
        passwordField_.clear();
        update([&](WorkbenchState& s) {
            s.session = session;
            s.draft = (*adoptRegion)(s.draft);
            s.users = users;
            s.regions = regions;
            s.statusMessage = signedInMessage(session);
        });
        showMessage(session.isAdmin()
                        ? QStringLiteral("Admin tools are ready.")
                        : QStringLiteral("Account ready. Connect when you want to start routing."));
    };
    co_await runUserOperation(QStringLiteral("Signing in..."), work);
}

QCoro::Task<> VpnWorkbenchState::signOut() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    const std::optional<AccountSession> session = state_.session;
    update([](WorkbenchState& s) {
        s.busy = true;
        s.statusMessage = QStringLiteral("Signing out...");
    });
    try {
        if (state_.desktopStatus.isRunning) {
            auto status = co_await services.desktopApi.disconnect();
            if (self)
                update([&](WorkbenchState& s) { s.desktopStatus = std::move(status); });
        }
    } catch (...) {
        // The session stays while the tunnel could not be stopped; the poll rewrites the
        // status line.
        if (self)
            setBusy(false);
        co_return;
    }
    if (session) {
        try {
            co_await services.accountApi.logout(session->token);
        } catch (...) {
            // Signing out locally does not depend on the service.
        }
    }
    std::exception_ptr failure;
    try {
        co_await resetAccountState(QStringLiteral("Signed out."), false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        co_await handleFlowError(failure);
    if (self)
        setBusy(false);
}

QCoro::Task<> VpnWorkbenchState::refreshAccountSession() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.session)
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    const AccountSession current = *state_.session;
    const QString token = current.token;
    std::optional<AccountApiException> accountError;
    try {
        const AccountUser user = co_await services.accountApi.currentUser(token);
        const VpnAccessProfile profile = co_await services.accountApi.currentVpnAccess(token);
        const auto regions = co_await safeListRegions(services.accountApi, token, profile.servers);
        QList<AccountUser> users;
        if (user.isAdmin())
            users = co_await services.accountApi.listUsers(token);
        if (!self)
            co_return;
        const AccountSession session = current.copyWith(user, profile);
        const VpnServerOption region =
            resolveSelectedRegion(regions, state_.draft.selectedRegionId());
        const auto adoptRegion = co_await storeSessionOnRegion(session, region);
        if (!adoptRegion)
            co_return;
        update([&](WorkbenchState& s) {
            s.session = session;
            s.draft = (*adoptRegion)(s.draft);
            s.users = users;
            s.regions = regions;
        });
    } catch (const AccountApiException& error) {
        accountError = error;
    } catch (...) {
        // A background refresh that cannot finish leaves things as they were.
    }
    if (accountError && self)
        co_await handleAccountApiError(*accountError, false);
}

QCoro::Task<> VpnWorkbenchState::changePassword() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.session)
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    const auto request = co_await dialogs_.askPasswordChange();
    if (!self || !request)
        co_return;
    const QString token = state_.session ? state_.session->token : QString();
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await services.accountApi.changePassword(token, request->currentPassword,
                                                    request->newPassword);
        if (!self)
            co_return;
        update([](WorkbenchState& s) { s.statusMessage = QStringLiteral("Password updated."); });
        showMessage(QStringLiteral("Password updated."));
    };
    co_await runUserOperation(QStringLiteral("Updating password..."), work);
}

QCoro::Task<> VpnWorkbenchState::connect() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.session) {
        showMessage(QStringLiteral("Sign in before connecting."));
        co_return;
    }
    QPointer<VpnWorkbenchState> self(this);
    const AccountSession current = *state_.session;
    const QString token = current.token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        const AccountUser user = co_await services.accountApi.currentUser(token);
        const VpnAccessProfile profile = co_await services.accountApi.currentVpnAccess(token);
        const auto regions = co_await safeListRegions(services.accountApi, token, profile.servers);
        if (!self)
            co_return;
        if (regions.isEmpty()) {
            const QString text = QStringLiteral("No VPN regions are available for this account.");
            update([&](WorkbenchState& s) { s.statusMessage = text; });
            showMessage(text);
            co_return;
        }
        const VpnServerOption region =
            resolveSelectedRegion(regions, state_.draft.selectedRegionId());
        update([&](WorkbenchState& s) {
            s.statusMessage = QStringLiteral("Preparing VPN via %1...").arg(region.label);
        });
        const AccountSession session = current.copyWith(user, profile);
        const auto adoptRegion = co_await storeSessionOnRegion(session, region);
        if (!adoptRegion)
            co_return;
        // The tunnel starts from the newest record: the whitelist refresh may have landed.
        const VpnDraft draft = (*adoptRegion)(state_.draft);
        const DesktopSessionStatus status = co_await services.desktopApi.connect(draft);
        const auto recommendation = restartRecommendationMessage(status);
        if (!self)
            co_return;
        update([&](WorkbenchState& s) {
            s.session = session;
            s.draft = (*adoptRegion)(s.draft);
            s.regions = regions;
            s.desktopStatus = status;
            if (status.isRunning) {
                s.statusMessage = QStringLiteral("Connected. Managed apps are routed through VPN.");
                if (recommendation)
                    s.statusMessage += u' ' + *recommendation;
            } else {
                s.statusMessage =
                    status.lastError.value_or(QStringLiteral("Xray did not stay running."));
            }
        });
        if (status.isRunning && recommendation)
            showMessage(*recommendation);
    };
    co_await runUserOperation(QStringLiteral("Refreshing VPN access..."), work);
}

QCoro::Task<> VpnWorkbenchState::disconnect() {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    QPointer<VpnWorkbenchState> self(this);
    update([](WorkbenchState& s) {
        s.busy = true;
        s.statusMessage = QStringLiteral("Stopping...");
    });
    try {
        const DesktopSessionStatus status = co_await services.desktopApi.disconnect();
        if (!self)
            co_return;
        update([&](WorkbenchState& s) {
            s.desktopStatus = status;
            if (!status.isRunning) {
                s.statusMessage = QStringLiteral("Disconnected.");
            } else {
                s.statusMessage =
                    status.lastError.value_or(QStringLiteral("Disconnect is still in progress."));
            }
        });
    } catch (...) {
        if (self) {
            const QString text = describeError(std::current_exception());
            update([&](WorkbenchState& s) { s.statusMessage = text; });
            showMessage(text);
        }
    }
    if (self)
        setBusy(false);
}

void VpnWorkbenchState::openAdminPage() {
    if (!state_.isAdmin())
        return;
    // The page outlives nothing it is given: each function checks the workbench still exists.
    QPointer<VpnWorkbenchState> self(this);
    AdminUsersPageInputs inputs;
    inputs.users = [self] {
        return self ? self->state_.users : QList<AccountUser>();
    };
    inputs.busy = [self] {
        return self && self->state_.busy;
    };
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
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.isAdmin())
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    const auto request = co_await dialogs_.askCreateUser();
    if (!self || !request || !state_.isAdmin())
        co_return;
    const QString token = state_.session->token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await services.accountApi.createUser(token, request->email, request->password,
                                                request->role);
        const QList<AccountUser> users = co_await services.accountApi.listUsers(token);
        if (!self)
            co_return;
        update([&](WorkbenchState& s) {
            s.users = users;
            s.statusMessage = QStringLiteral("User created.");
        });
        showMessage(QStringLiteral("User created."));
    };
    co_await runUserOperation(QStringLiteral("Creating user..."), work);
}

QCoro::Task<> VpnWorkbenchState::toggleUserActive(AccountUser user) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.isAdmin())
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    const QString token = state_.session->token;
    // The texts follow the row as it was before the change.
    const bool wasActive = user.isActive;
    const QString progress =
        QStringLiteral("%1 %2...")
            .arg(wasActive ? QStringLiteral("Disabling") : QStringLiteral("Enabling"), user.email);
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await services.accountApi.setUserActive(token, user.id, !wasActive);
        const QList<AccountUser> users = co_await services.accountApi.listUsers(token);
        if (!self)
            co_return;
        const QString text =
            user.email + (wasActive ? QStringLiteral(" disabled.") : QStringLiteral(" enabled."));
        update([&](WorkbenchState& s) {
            s.users = users;
            s.statusMessage = text;
        });
        showMessage(text);
    };
    co_await runUserOperation(progress, work);
}

QCoro::Task<> VpnWorkbenchState::resetUserPassword(AccountUser user) {
    // Services outlive the controller; read them from here on without touching it.
    const WorkbenchServices services = services_;
    if (!state_.isAdmin())
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    const auto request = co_await dialogs_.askPasswordReset(user.email);
    if (!self || !request || !state_.isAdmin())
        co_return;
    const QString token = state_.session->token;
    const OperationBody work = [=, this]() -> QCoro::Task<> {
        co_await services.accountApi.adminChangePassword(token, user.id, request->newPassword);
        if (!self)
            co_return;
        const QString text = QStringLiteral("Password reset for %1.").arg(user.email);
        update([&](WorkbenchState& s) { s.statusMessage = text; });
        showMessage(text);
    };
    co_await runUserOperation(QStringLiteral("Resetting password for %1...").arg(user.email), work);
}

QCoro::Task<> VpnWorkbenchState::changeRegion(QString regionId) {
    if (state_.regions.isEmpty())
        co_return;
    QPointer<VpnWorkbenchState> self(this);
    VpnServerOption region = state_.regions.first();
    for (const auto& candidate : state_.regions) {
        if (candidate.id == regionId) {
            region = candidate;
            break;
        }
    }
    std::optional<VpnAccessProfile> profile;
    if (state_.session)
        profile = state_.session->vpnAccess;
    const DraftChange select = [profile, region](const VpnDraft& draft) {
        const VpnDraft pointed = profile ? draft.applyAccessProfile(*profile, region) : draft;
        return pointed.copyWith({.selectedRegionId = region.id});
    };
    try {
        co_await saveDraft(select);
    } catch (...) {
        co_return;  // the shown record stays as it is
    }
    if (!self)
        co_return;
    update([&](WorkbenchState& s) { s.draft = select(s.draft); });
}

}  // namespace tamrel
