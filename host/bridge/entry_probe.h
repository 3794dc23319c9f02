#pragma once

// Platform seam: whether the core's local SOCKS entry takes connections. One TCP connection is
// opened and closed at once; nothing is sent, so the core sees a client that went away.

#include <chrono>

#include "bridge/socks_endpoint.h"

namespace tamrel::host {

enum class EntryAnswer {
    accepted,  // the connection was made
    refused,   // nothing listens there (or the address cannot be reached)
    silent,    // no answer within the time given
};

// Tries the addresses of `endpoint` (a numeric host, "[v6]" included, or a name the system
// resolves), each for at most `timeout`.
EntryAnswer ProbeEntry(const SocksEndpoint& endpoint, std::chrono::milliseconds timeout);

}  // namespace tamrel::host
