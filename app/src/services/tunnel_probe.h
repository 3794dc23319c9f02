#pragma once

// Whether the VPN server carries traffic: one request through the tunnel's full entry (the
// local SOCKS5 entry that sends everything through the server) to a connectivity-check address,
// timed from the request to its complete response.

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <variant>

#include "services/https_exchange.h"

namespace tamrel {

// A complete HTTP response came back through the tunnel, whatever its status.
struct TunnelAnswered {
    std::chrono::milliseconds roundTrip{0};

    bool operator==(const TunnelAnswered&) const = default;
};

// Nothing came back: no answer in time, the entry refused or closed the connection, TLS
// failed. `reason` says why, as the end of a sentence ("nothing came back within 5 seconds").
struct TunnelNotAnswered {
    QString reason;

    bool operator==(const TunnelNotAnswered&) const = default;
};

using TunnelProbeResult = std::variant<TunnelAnswered, TunnelNotAnswered>;

class TunnelProbe {
public:
    virtual ~TunnelProbe() = default;

    // One request through the SOCKS5 entry at `socksHost`:`socksPort`. Never raises; returns
    // without blocking the thread it runs on.
    virtual QCoro::Task<TunnelProbeResult> check(QString socksHost, quint16 socksPort) = 0;
};

// GETs `target` with sendHttps and `options` (the application's TLS trust), through the entry,
// with nothing added to the request: no token, no cookie, no header of its own.
class HttpTunnelProbe final : public TunnelProbe {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
    // The check needs no body; a larger one still counts as no answer.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    HttpTunnelProbe(QUrl target, HttpsOptions options,
                    std::chrono::milliseconds timeout = kDefaultTimeout);

    QCoro::Task<TunnelProbeResult> check(QString socksHost, quint16 socksPort) override;

private:
    QUrl target_;
    HttpsOptions options_;
    std::chrono::milliseconds timeout_;
};

}  // namespace tamrel
