#pragma once

// How long a region's server takes to accept a TCP connection: the latency the region list
// shows. Only the handshake is timed; nothing is sent, and the connection is dropped at once.

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace tamrel {

// One measurement: the connect time, or nothing when the server did not accept in time
// (refused, unreachable, a name that does not resolve, or no answer at all).
using RegionLatency = std::optional<std::chrono::milliseconds>;

class RegionLatencyProbe {
public:
    virtual ~RegionLatencyProbe() = default;

    // Never raises; returns without blocking the thread it runs on.
    virtual QCoro::Task<RegionLatency> measure(QString address, quint16 port) = 0;
};

// Connects with QTcpSocket on the calling thread's event loop. A name is resolved first, and
// the time counts from then on; the timeout covers the resolution too.
class TcpRegionLatencyProbe final : public RegionLatencyProbe {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

    explicit TcpRegionLatencyProbe(std::chrono::milliseconds timeout = kDefaultTimeout)
        : timeout_(timeout) {}

    QCoro::Task<RegionLatency> measure(QString address, quint16 port) override;

private:
    std::chrono::milliseconds timeout_;
};

}  // namespace tamrel
