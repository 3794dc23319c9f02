#pragma once

// Waiting for a started core to open its split entry. Xray opens its SOCKS entries only once it
// has built its routing, which takes most of a second for a large whitelist on a slow machine;
// the system proxy must not point every program at a port that is still closed.

#include <chrono>
#include <functional>

#include "bridge/socks_endpoint.h"

namespace tamrel::host {

enum class Readiness { ready, exited, timedOut, cancelled };

inline constexpr std::chrono::seconds kReadinessLimit{20};
// How often the entry is tried: a refused connection on loopback costs microseconds, and the
// switch should follow the first accept closely.
inline constexpr std::chrono::milliseconds kReadinessPoll{5};

// Tries `endpoint` until it accepts a connection (ready), `running` says the core has ended
// (exited), `cancelled` says yes (cancelled), or `limit` has passed (timedOut).
Readiness WaitForEntry(const SocksEndpoint& endpoint, const std::function<bool()>& running,
                       const std::function<bool()>& cancelled,
                       std::chrono::milliseconds limit = kReadinessLimit);

}  // namespace tamrel::host
