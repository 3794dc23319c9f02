#pragma once

// The host's answer to the channel "orvaldmoor.vpn/xray": "connect" starts Xray and points the
// system proxy at it, "disconnect" puts the user's proxy back and stops Xray, "sessionStatus"
// reports, "diagnosticLogs" gives the debug pass the ends of the core's logs. Creating the bridge
// ends a core and puts back a proxy setting that a crashed run left behind; destroying it (at
// window close) restores the proxy and stops Xray. While the tunnel's setting is in force, a
// restore waits for the user's next log-in.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/login_restore.h"
#include "bridge/system_proxy.h"
#include "bridge/xray_process.h"
#include "channel_value.h"
#include "method_channel.h"
#include "standard_codec.h"

namespace tamrel::host {

inline constexpr std::string_view kXrayChannelName = "orvaldmoor.vpn/xray";

class DesktopBridge {
public:
    // `loginRestore` may be null: then nothing waits for the next log-in.
    DesktopBridge(std::unique_ptr<SystemProxy> proxy, std::unique_ptr<XrayProcess> process,
                  std::unique_ptr<LoginRestore> loginRestore = nullptr);
    ~DesktopBridge();
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    // Answers one call completely, exactly once.
    engine::MethodReply HandleChannelCall(const engine::MethodCall& call);

private:
    struct Failure {
        std::string code;
        std::string message;
    };
    std::optional<Failure> HandleConnect(const engine::ChannelMap& arguments);
    // Puts the user's setting back; once no saved setting is left, the restore at log-in goes.
    void RestoreUsersProxy();
    void DropLoginRestoreUnlessSaved();

    // Released in reverse order: the process (and its exit watch, whose callback restores the
    // proxy) goes before the proxy and the restore at log-in.
    std::unique_ptr<LoginRestore> loginRestore_;
    std::unique_ptr<SystemProxy> proxy_;
    std::unique_ptr<XrayProcess> process_;
};

// The member `key` when it is present and a text (valid UTF-8); otherwise nothing.
std::optional<std::string> ReadTextArgument(const engine::ChannelMap& arguments,
                                            std::string_view key);

// "isRunning" always; each of "binaryPath", "configPath", "localEndpoint", "lastError" only
// when its text is not empty.
engine::ChannelMap BuildStatusMap(const XrayStatusSnapshot& snapshot);

// The "diagnosticLogs" answer: log name to text, the last 200 lines of "xray-error.log" and the
// last 50 of "xray-access.log" in `folder` (see ReadLogTail). A log the core has not written is
// left out.
engine::ChannelMap BuildDiagnosticLogsMap(const std::filesystem::path& folder);

// Creates the channel on `messenger` into `slot` (replacing what it held), creates the bridge
// with the platform's proxy settings and the host data folder, and installs the call handler,
// which is the bridge's only owner. Does nothing without a messenger.
void RegisterDesktopBridge(engine::BinaryMessenger* messenger,
                           std::unique_ptr<engine::MethodChannel>& slot);

}  // namespace tamrel::host
