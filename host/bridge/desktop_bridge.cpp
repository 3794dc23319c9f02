#include "bridge/desktop_bridge.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "bridge/core_log_tail.h"
#include "bridge/core_record.h"
#include "bridge/host_data_folder.h"
#include "bridge/path_text.h"
#include "bridge/socks_endpoint.h"
#include "utf8.h"

namespace tamrel::host {
namespace {

constexpr const char* kInvalidArguments = "XRAY_INVALID_ARGUMENTS";
constexpr const char* kMissingArguments = "Missing Xray launch arguments.";

// The logs the debug pass prints, with how many of their last lines: what went wrong is in the
// error log, the access log shows whether traffic reached the core at all.
struct CoreLog {
    const char* name;
    std::size_t lineLimit;
};
constexpr CoreLog kCoreLogs[] = {{"xray-error.log", 200}, {"xray-access.log", 50}};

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

engine::ChannelMap BuildStatusMap(const XrayStatusSnapshot& snapshot) {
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
                             std::unique_ptr<LoginRestore> loginRestore)
    : loginRestore_(std::move(loginRestore)),
      proxy_(std::move(proxy)),
      process_(std::move(process)) {
    // A core left running by a run that crashed would hold the tunnel's ports.
    if (const std::optional<std::filesystem::path> folder = HostDataFolder()) {
        EndLeftoverCore(*folder);
    }
    // A state file left by a run that ended while a tunnel was up holds the user's setting.
    RestoreUsersProxy();
    // The process is stopped in the destructor, before any member goes.
    process_->SetUnexpectedExitCallback([this] { RestoreUsersProxy(); });
}

DesktopBridge::~DesktopBridge() {
    RestoreUsersProxy();
    process_->Stop();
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

engine::MethodReply DesktopBridge::HandleChannelCall(const engine::MethodCall& call) {
    if (call.method == "sessionStatus") {
        return engine::MethodSuccess{BuildStatusMap(process_->Snapshot())};
    }
    if (call.method == "connect") {
        const engine::ChannelMap* arguments = call.arguments.as<engine::ChannelMap>();
        if (arguments == nullptr) {
            return engine::MethodError{kInvalidArguments, kMissingArguments, {}};
        }
        if (std::optional<Failure> failure = HandleConnect(*arguments)) {
            return engine::MethodError{std::move(failure->code), std::move(failure->message), {}};
        }
        return engine::MethodSuccess{BuildStatusMap(process_->Snapshot())};
    }
    if (call.method == "disconnect") {
        // The user's proxy first, so nothing points at a closing port.
        RestoreUsersProxy();
        process_->Stop();
        return engine::MethodSuccess{BuildStatusMap(process_->Snapshot())};
    }
    if (call.method == "diagnosticLogs") {
        // Without the folder there is nothing the core could have written.
        const std::optional<std::filesystem::path> folder = HostDataFolder();
        return engine::MethodSuccess{folder ? BuildDiagnosticLogsMap(*folder)
                                            : engine::ChannelMap{}};
    }
    return engine::MethodNotImplemented{};
}

std::optional<DesktopBridge::Failure> DesktopBridge::HandleConnect(
    const engine::ChannelMap& arguments) {
    const std::optional<std::string> configJson = ReadTextArgument(arguments, "configJson");
    const std::string binaryPath = ReadTextArgument(arguments, "binaryPath").value_or("");
    const std::optional<std::string> endpointText = ReadTextArgument(arguments, "localEndpoint");
    const std::optional<SocksEndpoint> endpoint =
        endpointText ? ParseLocalEndpoint(*endpointText) : std::nullopt;
    if (!configJson || configJson->empty() || !endpoint) {
        return Failure{kInvalidArguments, kMissingArguments};
    }

    std::string error;
    if (!process_->Launch(*configJson, PathFromText(binaryPath), endpoint->text(), &error)) {
        return Failure{"XRAY_LAUNCH_FAILED", error};
    }
    // In place before the switch, so no moment of the tunnel's setting goes without it.
    // Without it the tunnel still works; the next start of Tamrel restores as before.
    if (loginRestore_) {
        loginRestore_->Register(nullptr);
    }
    if (!proxy_->ApplySocksProxy(*endpoint, &error)) {
        DropLoginRestoreUnlessSaved();
        process_->Stop();
        return Failure{"XRAY_SYSTEM_PROXY_FAILED", error};
    }
    // Xray may have ended between its start and the switch; its exit watch then found nothing
    // to restore, and the proxy would point at a closed port until the next disconnect.
    const XrayStatusSnapshot snapshot = process_->Snapshot();
    if (!snapshot.isRunning) {
        RestoreUsersProxy();
        return Failure{"XRAY_LAUNCH_FAILED", snapshot.lastError.empty()
                                                 ? std::string("Xray exited immediately.")
                                                 : snapshot.lastError};
    }
    return std::nullopt;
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
        std::make_unique<XrayProcess>(), program ? CreatePlatformLoginRestore(*program) : nullptr);
    slot->setMethodCallHandler(
        [bridge](const engine::MethodCall& call) { return bridge->HandleChannelCall(call); });
}

}  // namespace tamrel::host
