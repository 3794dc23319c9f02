#include "bridge/desktop_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "bridge/bridge_texts.h"
#include "bridge/core_log_files.h"
#include "bridge/core_log_tail.h"
#include "bridge/core_readiness.h"
#include "bridge/core_record.h"
#include "bridge/entry_ports.h"
#include "bridge/entry_probe.h"
#include "bridge/host_data_folder.h"
#include "bridge/path_text.h"
#include "bridge/socks_endpoint.h"
#include "bridge/xray_locator.h"
#include "utf8.h"

namespace tamrel::host {
namespace {

constexpr const char* kInvalidArguments = "XRAY_INVALID_ARGUMENTS";
constexpr const char* kLaunchFailed = "XRAY_LAUNCH_FAILED";
constexpr const char* kConnectCancelled = "XRAY_CONNECT_CANCELLED";

// The status poll's look at a running core's entry.
constexpr std::chrono::milliseconds kEntryProbeTimeout{1000};
constexpr std::chrono::milliseconds kEntryRetryPause{250};

// The logs the debug pass prints, with how many of their last lines: what went wrong is in the
// error log, the access log shows whether traffic reached the core at all.
struct CoreLog {
    const char* name;
    std::size_t lineLimit;
};
constexpr CoreLog kCoreLogs[] = {{kCoreErrorLogName, 200}, {kCoreAccessLogName, 50}};

}  // namespace

std::optional<std::string> ReadTextArgument(const engine::ChannelMap& arguments,
                                            std::string_view key) {
    for (const auto& [name, value] : arguments) {
        if (name != key) {
            continue;
        }
        const std::string* text = value.as<std::string>();
        // The codec already refuses invalid UTF-8; checked again so no caller depends on it.
        if (text == nullptr || !engine::isValidUtf8(*text)) {
            return std::nullopt;
        }
        return *text;
    }
    return std::nullopt;
}

engine::ChannelMap BuildStatusMap(const XrayStatusSnapshot& snapshot,
                                  const std::string& xrayVersion) {
    engine::ChannelMap map{{"isRunning", snapshot.isRunning}};
    const auto addText = [&map](const char* key, const std::string& text) {
        if (!text.empty() && engine::isValidUtf8(text)) {
            map.emplace_back(key, text);
        }
    };
    addText("binaryPath", PathText(snapshot.binaryPath));
    addText("configPath", PathText(snapshot.configPath));
    addText("localEndpoint", snapshot.localEndpoint);
    addText("lastError", snapshot.lastError);
    addText("xrayVersion", xrayVersion);
    return map;
}

engine::ChannelMap BuildDiagnosticLogsMap(const std::filesystem::path& folder) {
    engine::ChannelMap map;
    for (const CoreLog& log : kCoreLogs) {
        if (std::optional<std::string> tail = ReadLogTail(folder / log.name, log.lineLimit)) {
            map.emplace_back(log.name, std::move(*tail));
        }
    }
    return map;
}

DesktopBridge::DesktopBridge(std::unique_ptr<SystemProxy> proxy,
                             std::unique_ptr<XrayProcess> process,
                             std::unique_ptr<LoginRestore> loginRestore, PostToCaller postToCaller,
                             std::chrono::milliseconds readinessLimit)
    : postToCaller_(std::move(postToCaller)),
      readinessLimit_(readinessLimit),
      loginRestore_(std::move(loginRestore)),
      proxy_(std::move(proxy)),
      process_(std::move(process)) {
    // A core left running by a run that crashed would hold the tunnel's ports.
    if (const std::optional<std::filesystem::path> folder = HostDataFolder()) {
        EndLeftoverCore(*folder);
    }
    // A state file left by a run that ended while a tunnel was up holds the user's setting.
    RestoreUsersProxy();
    // The process is stopped in the destructor, before any member goes.
    process_->SetUnexpectedExitCallback([this] {
        RestoreUsersProxy();
        TellTunnelEnded();
    });
    thread_ = std::make_unique<BridgeThread>();
}

DesktopBridge::~DesktopBridge() {
    closing_ = true;
    if (pendingConnect_) {
        *pendingConnect_ = true;
    }
    // On the bridge thread, after whatever is queued: a core started there is stopped there.
    thread_->Post([this] {
        RestoreUsersProxy();
        process_->Stop();
    });
    thread_.reset();
}

void DesktopBridge::RestoreUsersProxy() {
    proxy_->RestorePersisted();
    DropLoginRestoreUnlessSaved();
}

void DesktopBridge::DropLoginRestoreUnlessSaved() {
    // A failed restore keeps the state file, and with it the restore at the next log-in.
    if (loginRestore_ && !proxy_->HoldsSavedSetting()) {
        loginRestore_->Unregister();
    }
}

engine::ChannelMap DesktopBridge::StatusMap() const {
    const XrayStatusSnapshot snapshot = process_->Snapshot();
    // Every launch is of a file the check has answered for.
    return BuildStatusMap(snapshot, versionCheck_.Known(snapshot.binaryPath).value_or(""));
}

void DesktopBridge::Answer(Responder reply, engine::MethodReply answer) {
    postToCaller_([alive = std::weak_ptr<int>(alive_), reply = std::move(reply),
                   answer = std::move(answer)]() mutable {
        if (alive.lock()) {
            reply(std::move(answer));
        }
    });
}

void DesktopBridge::TellTunnelEnded() {
    postToCaller_([this, alive = std::weak_ptr<int>(alive_)] {
        // A connect still waiting reports its own core's end in its answer.
        if (alive.lock() && statusPush_ && !pendingConnect_) {
            statusPush_(StatusMap());
        }
    });
}

void DesktopBridge::HandleChannelCall(const engine::MethodCall& call, Responder reply) {
    if (call.method == "sessionStatus") {
        const XrayStatusSnapshot snapshot = process_->Snapshot();
        // A core still starting is the connect's business; one that has ended has nothing to ask.
        if (pendingConnect_ || !snapshot.isRunning) {
            reply(engine::MethodSuccess{StatusMap()});
            return;
        }
        thread_->Post([this, reply = std::move(reply)]() mutable {
            EndCoreWithoutEntry();
            Answer(std::move(reply), engine::MethodSuccess{StatusMap()});
        });
        return;
    }
    if (call.method == "connect") {
        const engine::ChannelMap* arguments = call.arguments.as<engine::ChannelMap>();
        const std::optional<std::string> configJson =
            arguments ? ReadTextArgument(*arguments, "configJson") : std::nullopt;
        const std::optional<std::string> endpointText =
            arguments ? ReadTextArgument(*arguments, "localEndpoint") : std::nullopt;
        const std::optional<SocksEndpoint> endpoint =
            endpointText ? ParseLocalEndpoint(*endpointText) : std::nullopt;
        if (!configJson || configJson->empty() || !endpoint) {
            reply(engine::MethodError{kInvalidArguments, MissingArgumentsSentence(), {}});
            return;
        }
        ConnectRequest request{
            *configJson,
            PathFromText(ReadTextArgument(*arguments, "binaryPath").value_or("")),
            *endpoint,
        };
        // A newer connect replaces one that still waits.
        if (pendingConnect_) {
            *pendingConnect_ = true;
        }
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        pendingConnect_ = cancelled;
        // Once answered (and only while the bridge is there), this connect no longer waits.
        Responder answered = [this, cancelled, reply = std::move(reply)](engine::MethodReply a) {
            if (pendingConnect_ == cancelled) {
                pendingConnect_.reset();
            }
            reply(std::move(a));
        };
        thread_->Post([this, request = std::move(request), cancelled,
                       answered = std::move(answered)]() mutable {
            std::optional<Failure> failure = Connect(request, cancelled);
            Answer(std::move(answered),
                   failure ? engine::MethodReply(engine::MethodError{
                                 std::move(failure->code), std::move(failure->message), {}})
                           : engine::MethodReply(engine::MethodSuccess{StatusMap()}));
        });
        return;
    }
    if (call.method == "disconnect") {
        if (pendingConnect_) {
            *pendingConnect_ = true;
        }
        thread_->Post([this, reply = std::move(reply)]() mutable {
            // The user's proxy first, so nothing points at a closing port.
            RestoreUsersProxy();
            process_->Stop();
            Answer(std::move(reply), engine::MethodSuccess{StatusMap()});
        });
        return;
    }
    if (call.method == "checkXray") {
        const engine::ChannelMap* arguments = call.arguments.as<engine::ChannelMap>();
        engine::ChannelMap given = arguments ? *arguments : engine::ChannelMap{};
        thread_->Post([this, given = std::move(given), reply = std::move(reply)]() mutable {
            CheckXray(given, std::move(reply));
        });
        return;
    }
    if (call.method == "diagnosticLogs") {
        // Without the folder there is nothing the core could have written.
        const std::optional<std::filesystem::path> folder = HostDataFolder();
        engine::ChannelMap logs = folder ? BuildDiagnosticLogsMap(*folder) : engine::ChannelMap{};
        const ChildOutput output = process_->LastOutput();
        for (const auto& [name, text] : {std::pair{"xray-stdout", &output.standardOutput},
                                         std::pair{"xray-stderr", &output.standardError}}) {
            if (!text->empty() && engine::isValidUtf8(*text)) {
                logs.emplace_back(name, *text);
            }
        }
        reply(engine::MethodSuccess{std::move(logs)});
        return;
    }
    reply(engine::MethodNotImplemented{});
}

std::optional<DesktopBridge::Failure> DesktopBridge::Connect(const ConnectRequest& request,
                                                             const CancelFlag& cancelFlag) {
    const auto cancelled = [&] {
        return cancelFlag->load() || closing_.load();
    };
    const Failure cancelledFailure{kConnectCancelled,
                                   translate("DesktopBridge", "The connection was cancelled.")};
    if (cancelled()) {
        return cancelledFailure;
    }
    std::string error;
    const std::optional<std::filesystem::path> executable = LocateXray(request.binaryPath, &error);
    if (!executable) {
        return Failure{kLaunchFailed, error};
    }
    const std::optional<std::string> version = versionCheck_.Check(*executable, cancelled, &error);
    if (!version) {
        return cancelled() ? cancelledFailure : Failure{kLaunchFailed, error};
    }
    // Another program on an entry's port would keep Xray from listening there or, were Xray
    // slower to listen than the readiness probe to connect, answer the probe and take the
    // tunnel's traffic. Looked at once an earlier core of ours, which holds the ports itself,
    // has gone.
    process_->Stop();
    if (std::optional<std::string> taken = TakenEntryPort(request.endpoint)) {
        return Failure{kLaunchFailed, std::move(*taken)};
    }
    const std::string endpoint = request.endpoint.text();
    if (!process_->Launch(request.configJson, *executable, endpoint, &error)) {
        return Failure{kLaunchFailed, error};
    }

    switch (WaitForEntry(
        request.endpoint, [this] { return process_->Snapshot().isRunning; }, cancelled,
        readinessLimit_)) {
        case Readiness::ready:
            break;
        case Readiness::exited: {
            // The exit watch has recorded why; there is no proxy setting to put back yet.
            const std::string lastError = process_->Snapshot().lastError;
            return Failure{kLaunchFailed,
                           lastError.empty()
                               ? FillPlaceholders(translate("DesktopBridge",
                                                            "Xray ended before it opened its "
                                                            "local entry %1."),
                                                  {endpoint})
                               : lastError};
        }
        case Readiness::timedOut: {
            const std::string reason = FillPlaceholders(
                translate("DesktopBridge",
                          "Xray did not open its local entry %1 within %2 seconds, so the tunnel "
                          "was not started. Check that no other program uses that port."),
                {endpoint,
                 std::to_string(std::chrono::ceil<std::chrono::seconds>(readinessLimit_).count())});
            process_->StopBecause(reason);
            return Failure{kLaunchFailed, reason};
        }
        case Readiness::cancelled:
            process_->Stop();
            return cancelledFailure;
    }

    // In place before the switch, so no moment of the tunnel's setting goes without it.
    // Without it the tunnel still works; the next start of Tamrel restores as before.
    if (loginRestore_) {
        loginRestore_->Register(nullptr);
    }
    if (!proxy_->ApplySocksProxy(request.endpoint, &error)) {
        DropLoginRestoreUnlessSaved();
        process_->Stop();
        return Failure{"XRAY_SYSTEM_PROXY_FAILED", error};
    }
    // Xray may have ended between its start and the switch; its exit watch then found nothing
    // to restore, and the proxy would point at a closed port until the next disconnect.
    const XrayStatusSnapshot snapshot = process_->Snapshot();
    if (!snapshot.isRunning) {
        RestoreUsersProxy();
        return Failure{kLaunchFailed,
                       snapshot.lastError.empty() ? ExitedAtOnceSentence() : snapshot.lastError};
    }
    if (cancelled()) {
        RestoreUsersProxy();
        process_->Stop();
        return cancelledFailure;
    }
    return std::nullopt;
}

void DesktopBridge::EndCoreWithoutEntry() {
    const XrayStatusSnapshot snapshot = process_->Snapshot();
    const std::optional<SocksEndpoint> endpoint = ParseLocalEndpoint(snapshot.localEndpoint);
    if (!snapshot.isRunning || !endpoint) {
        return;
    }
    // A core under load may be slow to take one handshake: only a second miss counts.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(kEntryRetryPause);
        }
        if (ProbeEntry(*endpoint, kEntryProbeTimeout) == EntryAnswer::accepted ||
            !process_->Snapshot().isRunning) {
            return;
        }
    }
    RestoreUsersProxy();
    process_->StopBecause(
        FillPlaceholders(translate("DesktopBridge",
                                   "Xray stopped accepting connections on %1, so Tamrel closed "
                                   "the tunnel and put your own proxy setting back."),
                         {endpoint->text()}));
    TellTunnelEnded();
}

void DesktopBridge::CheckXray(const engine::ChannelMap& arguments, Responder reply) {
    const std::string manual = ReadTextArgument(arguments, "binaryPath").value_or("");
    std::string error;
    const std::optional<std::filesystem::path> executable =
        LocateXray(PathFromText(manual), &error);
    if (!executable) {
        Answer(std::move(reply), engine::MethodError{"XRAY_NOT_FOUND", error, {}});
        return;
    }
    const std::optional<std::string> version = versionCheck_.Check(
        *executable, [this] { return closing_.load(); }, &error);
    if (!version) {
        Answer(std::move(reply), engine::MethodError{"XRAY_UNSUPPORTED", error, {}});
        return;
    }
    Answer(std::move(reply), engine::MethodSuccess{engine::ChannelMap{
                                 {"binaryPath", PathText(*executable)}, {"version", *version}}});
}

void RegisterDesktopBridge(engine::BinaryMessenger* messenger,
                           std::unique_ptr<engine::MethodChannel>& slot) {
    if (messenger == nullptr) {
        return;
    }
    slot = std::make_unique<engine::MethodChannel>(*messenger, std::string(kXrayChannelName));
    const std::optional<std::filesystem::path> dataFolder = HostDataFolder();
    const std::optional<std::filesystem::path> program = RunningProgram();
    // The host has no window of its own to say it in; standard error reaches the log.
    const auto reportDamage = [](const std::string& sentence) {
        std::fprintf(stderr, "Tamrel: %s\n", sentence.c_str());
    };
    auto bridge = std::make_shared<DesktopBridge>(
        std::make_unique<SystemProxy>(CreatePlatformProxySettingsBackend(),
                                      dataFolder.value_or(std::filesystem::path()), reportDamage),
        std::make_unique<XrayProcess>(), program ? CreatePlatformLoginRestore(*program) : nullptr,
        [](std::function<void()> task) {
            // Queued to the main thread's event loop from whichever thread asks.
            if (QCoreApplication* application = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
            }
        });
    // Through the messenger, which owns the bridge, rather than the channel, which goes first.
    bridge->SetStatusPush([messenger](engine::ChannelMap status) {
        messenger->send(
            std::string(kXrayChannelName),
            engine::encodeMethodCall({std::string(kStatusChangedMethod), std::move(status)}), {});
    });
    slot->setAsyncMethodCallHandler(
        [bridge](const engine::MethodCall& call, engine::MethodChannel::Responder reply) {
            bridge->HandleChannelCall(call, std::move(reply));
        });
}

}  // namespace tamrel::host
