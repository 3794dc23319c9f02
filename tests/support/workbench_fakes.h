#pragma once

// In-memory stand-ins for the services the workbench controller uses. Each records its calls in
// one shared journal, answers with what the test put in, and can be held at a `Gate` to stage
// an interleaving.

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTimer>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "services/account_api.h"
#include "services/account_session_store.h"
#include "services/connectivity_events/connectivity_events.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/region_latency_probe.h"
#include "services/remote_whitelist_service.h"
#include "services/session_autostart/session_autostart.h"
#include "services/settings_store.h"
#include "services/tunnel_probe.h"
#include "services/xray_desktop_api.h"
#include "workbench/workbench_dialogs.h"

namespace tamrel::test {

// Answers are returned as copies: QCoro moves from an lvalue given to co_return.

// Holds the calls that wait on it until `open()`; they resume from the event loop.
class Gate {
public:
    // The flag is set first, so a call arriving from now on passes without suspending. Taking the
    // list out with `exchange` means a second `open()` finds nothing to resume twice. The zero
    // timers let `open()` return before any waiter goes on, so a test must run the event loop to
    // see the effect. A gate has no way to close again.
    void open() {
        open_ = true;
        const auto waiting = std::exchange(waiting_, {});
        for (const auto handle : waiting) {
            QTimer::singleShot(0, [handle] { handle.resume(); });
        }
    }
    bool isOpen() const { return open_; }
    QCoro::Task<> pass() {
        if (!open_)
            co_await Waiter{*this};
    }

private:
    // Suspends `pass()` itself, not the fake's call directly: once resumed, `pass()` finishes and
    // its task then wakes the coroutine awaiting it. It refers to the gate, which must therefore
    // live until the waiters have resumed.
    struct Waiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.open_; }
        void await_suspend(std::coroutine_handle<> handle) { gate.waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };

    bool open_ = false;
    // Handles of the suspended `pass()` coroutines, in order of arrival. They are borrowed, as the
    // tasks own the frames.
    std::vector<std::coroutine_handle<>> waiting_;
};

// A null gate lets the call run on without suspending. The pointer is read when the call reaches
// this point, so giving a fake a gate later does not hold a call already past it.
inline QCoro::Task<> passGate(Gate* gate) {
    if (gate != nullptr)
        co_await gate->pass();
}

// An empty pointer means success. Thrown inside a coroutine, the exception is kept in its task and
// reaches the caller at its `co_await`, not at the call itself.
inline void raiseIf(const std::exception_ptr& error) {
    if (error)
        std::rethrow_exception(error);
}

// One list shared by several fakes, so comparing two `indexOf` results shows which service was
// called first. Entries match only as whole strings, arguments included; `indexOf` gives the first
// match, or -1 when there is none.
struct Journal {
    QStringList calls;
    bool contains(const QString& call) const { return calls.contains(call); }
    qsizetype indexOf(const QString& call) const { return calls.indexOf(call); }
};

class FakeAccountApi final : public AccountApi {
public:
    explicit FakeAccountApi(Journal& journal) : journal_(journal) {}

    AccountSession session{};
    AccountUser user{};
    VpnAccessProfile profile{};
    QList<VpnServerOption> regions{};
    QList<AccountUser> users{};
    // How many unreadable records the lists left out.
    qsizetype regionsLeftOut = 0;
    qsizetype usersLeftOut = 0;
    std::exception_ptr loginError, logoutError, changePasswordError, currentUserError,
        currentVpnAccessError, listRegionsError, listUsersError, createUserError,
        setUserActiveError, adminChangePasswordError;
    // Only these four calls can be held; the others complete before they return to the caller.
    Gate* loginGate = nullptr;
    Gate* logoutGate = nullptr;
    Gate* currentUserGate = nullptr;
    Gate* changePasswordGate = nullptr;

    QCoro::Task<AccountSession> login(QString email, QString password) const override {
        journal_.calls << "login " + email + " " + password;
        co_await passGate(loginGate);
        raiseIf(loginError);
        co_return AccountSession(session);
    }
    QCoro::Task<> logout(QString token) const override {
        journal_.calls << "logout " + token;
        co_await passGate(logoutGate);
        raiseIf(logoutError);
    }
    QCoro::Task<> changePassword(QString token, QString currentPassword,
                                 QString newPassword) const override {
        journal_.calls << "changePassword " + token + " " + currentPassword + " " + newPassword;
        co_await passGate(changePasswordGate);
        raiseIf(changePasswordError);
    }
    QCoro::Task<AccountUser> currentUser(QString token) const override {
        journal_.calls << "currentUser " + token;
        co_await passGate(currentUserGate);
        raiseIf(currentUserError);
        co_return AccountUser(user);
    }
    QCoro::Task<VpnAccessProfile> currentVpnAccess(QString token) const override {
        journal_.calls << "currentVpnAccess " + token;
        raiseIf(currentVpnAccessError);
        co_return VpnAccessProfile(profile);
    }
    QCoro::Task<RecordList<VpnServerOption>> listRegions(QString token) const override {
        journal_.calls << "listRegions " + token;
        raiseIf(listRegionsError);
        RecordList<VpnServerOption> list{regions, regionsLeftOut};
        co_return list;
    }
    QCoro::Task<RecordList<AccountUser>> listUsers(QString token) const override {
        journal_.calls << "listUsers " + token;
        raiseIf(listUsersError);
        RecordList<AccountUser> list{users, usersLeftOut};
        co_return list;
    }
    QCoro::Task<AccountUser> createUser(QString token, QString email, QString password,
                                        QString role) const override {
        journal_.calls << "createUser " + token + " " + email + " " + password + " " + role;
        raiseIf(createUserError);
        co_return AccountUser{};
    }
    QCoro::Task<AccountUser> setUserActive(QString token, qint64 userId,
                                           bool isActive) const override {
        journal_.calls << QStringLiteral("setUserActive %1 %2 %3")
                              .arg(token)
                              .arg(userId)
                              .arg(isActive ? "true" : "false");
        raiseIf(setUserActiveError);
        co_return AccountUser{};
    }
    QCoro::Task<> adminChangePassword(QString token, qint64 userId,
                                      QString newPassword) const override {
        journal_.calls << QStringLiteral("adminChangePassword %1 %2 %3")
                              .arg(token)
                              .arg(userId)
                              .arg(newPassword);
        raiseIf(adminChangePasswordError);
        co_return;
    }

private:
    Journal& journal_;
};

class FakeSettingsStore final : public SettingsStore {
public:
    FakeSettingsStore(Journal& journal, VpnDraft initial)
        : stored(std::move(initial)), journal_(journal) {}

    VpnDraft stored;
    // Counts the saves that succeeded; a save that is held or fails is seen only in the journal.
    int saves = 0;
    std::exception_ptr loadError, saveError;
    Gate* saveGate = nullptr;

    QCoro::Task<VpnDraft> load() override {
        journal_.calls << "settings.load";
        raiseIf(loadError);
        co_return decltype(stored)(stored);
    }
    QCoro::Task<> save(VpnDraft draft) override {
        journal_.calls << "settings.save";
        co_await passGate(saveGate);
        // Thrown before the draft is stored, so after a failed save `load()` still returns the
        // earlier draft.
        raiseIf(saveError);
        stored = std::move(draft);
        ++saves;
    }

private:
    Journal& journal_;
};

class FakeSessionStore final : public AccountSessionStore {
public:
    explicit FakeSessionStore(Journal& journal) : journal_(journal) {}

    std::optional<AccountSession> stored{};
    // What the load says besides the session (the keyring away, damaged state reset).
    std::optional<QString> loadNotice{};
    Gate* loadGate = nullptr;
    // Raised instead of storing or clearing; the stored session stays as it was.
    std::exception_ptr saveError, clearError;

    QCoro::Task<StoredSessionLoad> load() override {
        journal_.calls << "session.load";
        co_await passGate(loadGate);
        co_return StoredSessionLoad{stored, loadNotice};
    }
    QCoro::Task<> save(AccountSession session) override {
        journal_.calls << "session.save";
        raiseIf(saveError);
        stored = std::move(session);
        co_return;
    }
    QCoro::Task<> clear() override {
        journal_.calls << "session.clear";
        raiseIf(clearError);
        stored.reset();
        co_return;
    }

private:
    Journal& journal_;
};

class FakeWhitelistService final : public RemoteWhitelistService {
public:
    explicit FakeWhitelistService(Journal& journal) : journal_(journal) {}

    std::optional<RemoteWhitelistSnapshot> snapshot{};  // nothing: not modified
    std::exception_ptr error;
    Gate* gate = nullptr;
    // What the last fetch was told the caller holds; the journal names only its hash.
    mutable std::optional<HeldWhitelist> lastHeld{};

    QCoro::Task<RemoteWhitelistSnapshot> fetchLatest(HeldWhitelist held) const override {
        journal_.calls << "whitelist.fetch " + held.payloadSha256;
        lastHeld = held;
        co_await passGate(gate);
        raiseIf(error);
        if (!snapshot)
            throw WhitelistNotModified();
        co_return RemoteWhitelistSnapshot(*snapshot);
    }

private:
    Journal& journal_;
};

class FakeDesktopApi final : public XrayDesktopApi {
public:
    explicit FakeDesktopApi(Journal& journal) : journal_(journal) {}

    DesktopSessionStatus statusReply{};
    DesktopSessionStatus connectReply{.isRunning = true};
    DesktopSessionStatus disconnectReply{};
    std::exception_ptr statusError, connectError, disconnectError, removeClientConfigError;
    std::optional<VpnDraft> connectedWith{};
    Gate* statusGate = nullptr;
    Gate* connectGate = nullptr;
    Gate* disconnectGate = nullptr;
    // Like a host whose core never starts listening: connect waits until a disconnect arrives,
    // then fails as cancelled, and the disconnect is answered as usual.
    bool connectWaitsForDisconnect = false;
    // The check's answer for a path; without one every path given is found, and "" at
    // kSearchedXray (see `found`). Throw from it to refuse.
    std::function<XrayProgram(const QString&)> checkAnswer{};
    Gate* checkGate = nullptr;

    static constexpr const char* kSearchedXray = "/opt/tamrel/xray/linux-x64/xray";
    static XrayProgram found(const QString& path) {
        return XrayProgram{path.isEmpty() ? QString(kSearchedXray) : path, "25.4.30"};
    }

    QCoro::Task<DesktopSessionStatus> connect(VpnDraft draft) override {
        journal_.calls << "desktop.connect";
        connectedWith = std::move(draft);
        co_await passGate(connectGate);
        if (connectWaitsForDisconnect) {
            Gate untilDisconnect;
            startWaiting_ = &untilDisconnect;
            co_await untilDisconnect.pass();
            throw ChannelCallException(kXrayConnectCancelled, "The connection was cancelled.",
                                       engine::ChannelValue());
        }
        raiseIf(connectError);
        statusReply = connectReply;
        co_return DesktopSessionStatus(connectReply);
    }
    QCoro::Task<DesktopSessionStatus> disconnect() override {
        journal_.calls << "desktop.disconnect";
        if (Gate* waiting = std::exchange(startWaiting_, nullptr))
            waiting->open();
        co_await passGate(disconnectGate);
        raiseIf(disconnectError);
        statusReply = disconnectReply;
        co_return DesktopSessionStatus(disconnectReply);
    }
    QCoro::Task<DesktopSessionStatus> status() override {
        journal_.calls << "desktop.status";
        co_await passGate(statusGate);
        raiseIf(statusError);
        co_return DesktopSessionStatus(statusReply);
    }
    QCoro::Task<> removeClientConfig() override {
        journal_.calls << "desktop.removeClientConfig";
        raiseIf(removeClientConfigError);
        co_return;
    }
    // The host's logs; `diagnosticLogsError` refuses them.
    QList<DiagnosticLog> diagnosticLogsReply{};
    std::exception_ptr diagnosticLogsError;
    QCoro::Task<QList<DiagnosticLog>> diagnosticLogs() override {
        journal_.calls << "desktop.diagnosticLogs";
        raiseIf(diagnosticLogsError);
        co_return QList<DiagnosticLog>(diagnosticLogsReply);
    }
    QCoro::Task<XrayProgram> checkXray(QString binaryPath) override {
        journal_.calls << "desktop.checkXray " + binaryPath;
        co_await passGate(checkGate);
        co_return checkAnswer ? checkAnswer(binaryPath) : found(binaryPath);
    }
    void setStatusListener(StatusListener listener) override { listener_ = std::move(listener); }

    // The host telling of the tunnel ending on its own: the status polls then report it too.
    void push(const DesktopSessionStatus& status) {
        statusReply = status;
        if (listener_)
            listener_(status);
    }
    bool listening() const { return static_cast<bool>(listener_); }

private:
    Journal& journal_;
    StatusListener listener_;
    // The connect waiting for a disconnect, while one does.
    Gate* startWaiting_ = nullptr;
};

// Keeps the notices shown, in order; apart from the journal, so the journals of the flows stay
// what they were.
class FakeNotifications final : public DesktopNotifications {
public:
    QList<DesktopNotice> shown;

    void show(const DesktopNotice& notice) override { shown << notice; }
};

// Answers each measurement with the latency set for its address (none set: no answer), after
// its gate; records what it measured and the most measurements under way at once. Not in the
// journal: measuring goes on beside the flows.
class FakeLatencyProbe final : public RegionLatencyProbe {
public:
    QMap<QString, RegionLatency> latencies{};
    Gate* gate = nullptr;
    QStringList measured{};
    int underWay = 0;
    int mostAtOnce = 0;

    QCoro::Task<RegionLatency> measure(QString address, quint16 port) override {
        measured << address + ":" + QString::number(port);
        // Counts this call before comparing: three calls waiting at the gate together give 3.
        // Without a gate each call ends before the next begins, so the peak stays at 1.
        mostAtOnce = std::max(mostAtOnce, ++underWay);
        co_await passGate(gate);
        --underWay;
        // Looked up by address alone, so two ports of one address get the same latency.
        co_return RegionLatency(latencies.value(address));
    }
};

// Answers each check with the result set when it was asked (answered in 84 ms unless set), after
// its gate; records the entries it checked through. Not in the journal, like the latency probe.
class FakeTunnelProbe final : public TunnelProbe {
public:
    TunnelProbeResult result = TunnelAnswered{std::chrono::milliseconds(84)};
    Gate* gate = nullptr;
    QStringList checkedThrough{};

    QCoro::Task<TunnelProbeResult> check(QString socksHost, quint16 socksPort) override {
        checkedThrough << socksHost + ":" + QString::number(socksPort);
        const TunnelProbeResult answer = result;
        co_await passGate(gate);
        co_return TunnelProbeResult(answer);
    }
};

// The start with the session as an entry in memory. Called on a worker: the test reads and
// sets it only while no work of it runs.
class FakeSessionAutostart final : public SessionAutostart {
public:
    bool registered = false;
    // The reason a change fails with; none succeeds.
    std::optional<std::string> failure{};
    int changes = 0;

    bool isRegistered() const override { return registered; }
    bool registerProgram(std::string* error) override { return apply(true, error); }
    bool unregister(std::string* error) override { return apply(false, error); }

private:
    bool apply(bool on, std::string* error) {
        ++changes;
        if (failure) {
            if (error != nullptr)
                *error = *failure;
            return false;
        }
        registered = on;
        return true;
    }
};

// Waking and network changes as the test emits them (`emit events.resumed()`).
class FakeConnectivityEvents final : public ConnectivityEvents {
public:
    bool offline = false;
    int watchStarts = 0;

    void startWatching() override { ++watchStarts; }
    bool knownOffline() const override { return offline; }
};

class ScriptedDialogs final : public WorkbenchDialogs {
public:
    std::optional<PasswordChangeRequest> passwordChange{};
    std::optional<CreateUserRequest> createUser{};
    std::optional<AdminPasswordResetRequest> passwordReset{};
    QStringList resetAskedFor;
    std::optional<AdminUsersPageInputs> adminPage{};
    std::optional<QString> xrayProgram{};
    // The start folder of each file choice asked for.
    QStringList xrayProgramAskedFrom;
    int opened = 0;

    QCoro::Task<std::optional<CreateUserRequest>> askCreateUser() override {
        ++opened;
        co_return std::optional<CreateUserRequest>(createUser);
    }
    QCoro::Task<std::optional<AdminPasswordResetRequest>> askPasswordReset(QString email) override {
        ++opened;
        resetAskedFor << email;
        co_return std::optional<AdminPasswordResetRequest>(passwordReset);
    }
    void openAdminPage(AdminUsersPageInputs inputs) override { adminPage = std::move(inputs); }
    QCoro::Task<std::optional<QString>> askXrayProgram(QString startFolder) override {
        ++opened;
        xrayProgramAskedFrom << startFolder;
        co_return std::optional<QString>(xrayProgram);
    }

    QCoro::Task<std::optional<PasswordChangeRequest>> askPasswordChange() override {
        ++opened;
        co_return std::optional<PasswordChangeRequest>(passwordChange);
    }
};

}  // namespace tamrel::test
