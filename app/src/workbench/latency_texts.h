#pragma once

// How a region's latency reads in a list of regions: "42 ms", or "—" when the server did not
// answer, with a grade that the screens colour.

#include <QString>

#include "services/region_latency_probe.h"

namespace tamrel {

enum class LatencyGrade {
    good,  // under 100 ms
    fair,  // under 250 ms
    poor,  // 250 ms or more, or no answer
};

QString latencyText(const RegionLatency& latency);
LatencyGrade latencyGrade(const RegionLatency& latency);

}  // namespace tamrel
