#include "services/whitelist_ip_pruning_service.h"

namespace tamrel {

WhitelistIpUsageMap ConnectTimeWhitelistIpPruningService::prune(const WhitelistIpUsageMap& records,
                                                                Instant now) const {
    const Instant oldestKept = now - maximumAge;
    WhitelistIpUsageMap kept;
    for (const auto& [address, record] : records) {
        const ParsedDateTime& lastActivity = record.lastUsedAt.value_or(record.firstSeenAt);
        if (lastActivity.instant >= oldestKept) {
            kept.append({address, record});
        }
    }
    return kept;
}

}  // namespace tamrel
