#pragma once

// Ages out the per-address usage records that the settings record carries. Meant to run when a
// tunnel is brought up; nothing records address usage yet, so nothing calls it so far and the
// records travel from load to save unchanged.

#include <chrono>

#include "models/instant.h"
#include "models/vpn_draft.h"

namespace tamrel {

class ConnectTimeWhitelistIpPruningService {
public:
    // Seven days.
    static constexpr std::chrono::seconds maximumAge{604800};

    // The records last used — or, when never used, first seen — no longer than `maximumAge`
    // before `now`, in their order; the others are dropped. Records from the future are kept.
    WhitelistIpUsageMap prune(const WhitelistIpUsageMap& records, Instant now) const;
};

}  // namespace tamrel
