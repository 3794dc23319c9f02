#pragma once

// The host's answer to the channel "orvaldmoor.vpn/xray": "connect" starts Xray and points the
// system proxy at it once its split entry accepts connections, "disconnect" puts the user's
// proxy back and stops Xray (ending a connect that still waits), "sessionStatus" reports (and
// notices a running core whose entry no longer answers), "checkXray" tells which Xray a path
// leads to, "diagnosticLogs" gives the debug pass the ends of the core's logs and output.
// Creating the bridge ends a core and puts back a proxy setting that a crashed run left behind;
// destroying it (at window close) restores the proxy and stops Xray. While the tunnel's setting
// is in force, a restore waits for the user's next log-in.
//
// Calls arrive on the host's main thread and are answered there; everything that waits (the
// version check, the start, the entry, the proxy switch, the stop) runs on the bridge's own
// thread in the order the calls came, so the event loop never waits for the core. When the
// tunnel ends without being asked to (the core exited, its entry stopped answering), the bridge
// tells the application at once with "sessionStatusChanged" and the status map, rather than
// leaving it to the next status poll.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bridge_thread.h"
#include "bridge/core_readiness.h"
#include "bridge/login_restore.h"
#include "bridge/system_proxy.h"
#include "bridge/xray_process.h"
#include "bridge/xray_version.h"
#include "channel_value.h"
#include "method_channel.h"
#include "standard_codec.h"

namespace tamrel::host {

inline constexpr std::string_view kXrayChannelName = "orvaldmoor.vpn/xray";
// The one call the host makes to the application: the status map after the tunnel ended.
inline constexpr std::string_view kStatusChangedMethod = "sessionStatusChanged";

class DesktopBridge {
public:
    using Responder = engine::MethodChannel::Responder;
    // Runs a task on the thread the calls arrive on, later; may be called from any thread.
    using PostToCaller = std::function<void(std::function<void()> task)>;
    // Gives the application a status map it did not ask for; called on the caller's thread.
    using StatusPush = std::function<void(engine::ChannelMap status)>;

    // `loginRestore` may be null: then nothing waits for the next log-in. A connect fails when
    // the core's split entry does not accept connections within `readinessLimit`.
    DesktopBridge(std::unique_ptr<SystemProxy> proxy, std::unique_ptr<XrayProcess> process,
                  std::unique_ptr<LoginRestore> loginRestore, PostToCaller postToCaller,
                  std::chrono::milliseconds readinessLimit = kReadinessLimit);
    // Ends a connect still waiting, restores the proxy and stops Xray; replies not yet given are
    // dropped.
    ~DesktopBridge();
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    // Answers one call exactly once through `reply`, on the calling thread: at once, or later
    // through `postToCaller` when the answer has to wait.
    void HandleChannelCall(const engine::MethodCall& call, Responder reply);
    // Where the status goes when the tunnel ends without being asked to; not while a connect
    // waits, which answers for the core itself. Set on the caller's thread.
    void SetStatusPush(StatusPush push) { statusPush_ = std::move(push); }

private:
    struct Failure {
        std::string code;
        std::string message;
    };
    struct ConnectRequest {
        std::string configJson;
        std::filesystem::path binaryPath;
        SocksEndpoint endpoint;
    };
    // A connect's cancellation, shared with the task that runs it.
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    // On the bridge thread: every step of a connect; nothing means success.
    std::optional<Failure> Connect(const ConnectRequest& request, const CancelFlag& cancelled);
    // On the bridge thread: a core whose entry refuses connections is ended like one that exited.
    void EndCoreWithoutEntry();
    void CheckXray(const engine::ChannelMap& arguments, Responder reply);
    // From any thread: the tunnel has ended on its own; the application hears of it on the
    // caller's thread.
    void TellTunnelEnded();

    engine::ChannelMap StatusMap() const;
    // Gives `reply` to the caller's thread, unless the bridge has gone by then.
    void Answer(Responder reply, engine::MethodReply answer);
    // Puts the user's setting back; once no saved setting is left, the restore at log-in goes.
    void RestoreUsersProxy();
    void DropLoginRestoreUnlessSaved();

    PostToCaller postToCaller_;
    // Caller's thread only.
    StatusPush statusPush_;
    std::chrono::milliseconds readinessLimit_;
    // Expires with the bridge: answers posted after that are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Caller's thread only.
    CancelFlag pendingConnect_;
    std::atomic<bool> closing_ = false;
    // Checks on the bridge thread; also read for the status on the caller's.
    XrayVersionCheck versionCheck_;

    // Released in reverse order: the thread first (it ends once its tasks, the final stop
    // among them, have run), then the process (and its exit watch, whose callback restores the
    // proxy) before the proxy and the restore at log-in.
    std::unique_ptr<LoginRestore> loginRestore_;
    std::unique_ptr<SystemProxy> proxy_;
    std::unique_ptr<XrayProcess> process_;
    std::unique_ptr<BridgeThread> thread_;
};

// The member `key` when it is present and a text (valid UTF-8); otherwise nothing.
std::optional<std::string> ReadTextArgument(const engine::ChannelMap& arguments,
                                            std::string_view key);

// "isRunning" always; each of "binaryPath", "configPath", "localEndpoint", "lastError" and
// "xrayVersion" only when its text is not empty.
engine::ChannelMap BuildStatusMap(const XrayStatusSnapshot& snapshot,
                                  const std::string& xrayVersion = {});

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
