#include "workbench/latency_texts.h"

namespace tamrel {

namespace {

using std::chrono::milliseconds;

// Roughly where browsing starts to feel slow, and where it feels sluggish.
constexpr milliseconds kGoodBelow{100};
constexpr milliseconds kFairBelow{250};

}  // namespace

QString latencyText(const RegionLatency& latency) {
    return latency ? QStringLiteral("%1 ms").arg(latency->count()) : QStringLiteral("—");
}

LatencyGrade latencyGrade(const RegionLatency& latency) {
    if (!latency) {
        return LatencyGrade::poor;
    }
    if (*latency < kGoodBelow) {
        return LatencyGrade::good;
    }
    return *latency < kFairBelow ? LatencyGrade::fair : LatencyGrade::poor;
}

}  // namespace tamrel
