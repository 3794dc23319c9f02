#pragma once

// The unattended debug pass: connect with the stored session, probe a few endpoints, dump the
// host's diagnostic logs, disconnect, writing each step as a line. It drives the controller
// through its public operations only.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "services/https_exchange.h"
#include "services/xray_desktop_api.h"

namespace tamrel {

class VpnWorkbenchState;

struct DebugAutoConnectConfig {
    using Probe = std::function<QCoro::Task<std::optional<HttpsResponse>>(QUrl)>;

    // The environment asked for the pass.
    bool requested = false;
    // The build-time switch: requests the pass whatever the environment says, and adds the
    // start-up line.
    bool compileTimeSwitch = false;
    // Probed in this order.
    QList<QUrl> probeUrls{};
    // Writes one line (the real one flushes standard output after each).
    std::function<void(const QString&)> writeLine{};
    // One GET; nothing when no complete answer came in time; raises on any other failure.
    Probe probe{};
    // The host's "diagnosticLogs" answer: nothing, or a map of log name to content.
    std::function<QCoro::Task<engine::ChannelValue>()> diagnosticLogs{};
    std::chrono::milliseconds startDelay{1500};
    std::chrono::milliseconds probeDelay{3000};
    std::chrono::milliseconds disconnectDelay{5000};
};

// The environment asks for the debug pass with TAMREL_DEBUG_AUTOCONNECT exactly "1".
inline bool debugAutoConnectRequestedBy(const QByteArray& environmentValue) {
    return environmentValue == "1";
}

// The pass of one controller: armed before start-up, run at most once after the stored state
// has loaded.
class DebugAutoConnect {
public:
    void arm(DebugAutoConnectConfig config) { config_ = std::move(config); }

    // The build-time switch's start-up line, written once the stored state is shown.
    void reportStateLoaded(bool hasSession) const;
    // Starts the pass against `workbench` when it was asked for and has not run yet; returns
    // at once, the pass going on by itself.
    void scheduleIfEnabled(VpnWorkbenchState& workbench);

private:
    DebugAutoConnectConfig config_;
    bool started_ = false;
};

}  // namespace tamrel
