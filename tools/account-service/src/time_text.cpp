/*
 * Converts between clock instants, the epoch milliseconds that are stored, and UTC text.
 * Formatting goes through the millisecond count, so text and stored value agree on the same
 * truncated instant.
 */
#include "time_text.h"

#include <cstdio>
#include <ctime>

namespace tamrel::account_service {

Clock systemClock() {
    return [] {
        return std::chrono::system_clock::now();
    };
}

std::int64_t toEpochMilliseconds(TimePoint instant) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch())
        .count();
}

TimePoint fromEpochMilliseconds(std::int64_t milliseconds) {
    return TimePoint(
        std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(milliseconds)));
}

std::string formatUtc(TimePoint instant) {
    const std::int64_t milliseconds = toEpochMilliseconds(instant);
    std::int64_t seconds = milliseconds / 1000;
    std::int64_t fraction = milliseconds % 1000;
    // Division truncates toward zero, so instants before 1970 need a borrow: -1 ms gives 0 s and
    // -1, which becomes -1 s and 999, printed as 1969-12-31T23:59:59.999Z.
    if (fraction < 0) {
        fraction += 1000;
        seconds -= 1;
    }
    const auto asTimeT = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&asTimeT, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(fraction));
    return text;
}

}  // namespace tamrel::account_service
