/*
 * Prunes a table of address records against a fixed current time and compares the result with the
 * records marked as kept. Age is measured from the last use if there is one, otherwise from the
 * first sighting, and a record exactly at the limit stays.
 */
#include "services/whitelist_ip_pruning_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tamrel {
namespace {

using namespace std::chrono_literals;

TEST(WhitelistIpPruningServiceTest, KeepsRecordsActiveWithinSevenDaysInTheirOrder) {
    // Seven days of 86,400 seconds make 604,800.
    EXPECT_EQ(ConnectTimeWhitelistIpPruningService::maximumAge, 604800s);

    const Instant now = parseIso8601Instant(QStringLiteral("2026-03-10T12:00:00Z"));
    // A negative offset gives a time after now; zoned is passed on as the second member of
    // ParsedDateTime.
    const auto at = [&](std::chrono::microseconds ago, bool zoned = true) {
        return ParsedDateTime{now - ago, zoned};
    };
    // One microsecond past the limit, the smallest step this duration type can express.
    const auto old = 7 * 24h + 1us;
    struct Case {
        const char* address;
        ParsedDateTime firstSeenAt;
        std::optional<ParsedDateTime> lastUsedAt;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"seen-now", at(0us), std::nullopt, true},
        {"seen-at-limit", at(7 * 24h), std::nullopt, true},
        {"seen-too-long-ago", at(old), std::nullopt, false},
        {"seen-long-ago-used-lately", at(30 * 24h), at(24h), true},
        {"used-at-limit", at(30 * 24h), at(7 * 24h), true},
        // The last use decides, even when the address was first seen recently.
        {"seen-lately-used-long-ago", at(1h), at(old), false},
        {"from-the-future", at(-24h), at(-1h), true},
        {"local-zone", at(old, false), std::nullopt, false},
        {"local-zone-recent", at(1h, false), std::nullopt, true},
    };
    WhitelistIpUsageMap records;
    WhitelistIpUsageMap expected;
    for (const Case& c : cases) {
        const std::pair<QString, WhitelistIpUsageRecord> entry{
            QString::fromLatin1(c.address), {c.firstSeenAt, c.lastUsedAt, QStringLiteral("ab")}};
        // Both maps are filled in table order, so the comparison below covers the order of the
        // kept records as well as their content.
        records.append(entry);
        if (c.kept) {
            expected.append(entry);
        }
    }

    const ConnectTimeWhitelistIpPruningService service;
    EXPECT_EQ(service.prune(records, now), expected);
    EXPECT_TRUE(service.prune({}, now).isEmpty());
}

}  // namespace
}  // namespace tamrel
