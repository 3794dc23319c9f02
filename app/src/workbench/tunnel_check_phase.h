#pragma once

// How far the check through the running tunnel has come (tunnel_check_monitor.h): none for a
// tunnel that does not run or was not checked, under way, or what the latest check found.

#include <variant>

#include "services/tunnel_probe.h"

namespace tamrel {

struct TunnelNotChecked {
    bool operator==(const TunnelNotChecked&) const = default;
};

struct TunnelChecking {
    bool operator==(const TunnelChecking&) const = default;
};

using TunnelCheckPhase =
    std::variant<TunnelNotChecked, TunnelChecking, TunnelAnswered, TunnelNotAnswered>;

}  // namespace tamrel
