#pragma once

// Instants as the service writes them: UTC ISO 8601 with milliseconds and "Z", and
// milliseconds since the epoch in the database.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tamrel::account_service {

using TimePoint = std::chrono::system_clock::time_point;
// Injected so tests can move time forward (token expiry) without waiting.
using Clock = std::function<TimePoint()>;

Clock systemClock();

std::int64_t toEpochMilliseconds(TimePoint instant);
TimePoint fromEpochMilliseconds(std::int64_t milliseconds);

// "2026-03-04T05:06:07.123Z".
std::string formatUtc(TimePoint instant);

}  // namespace tamrel::account_service
