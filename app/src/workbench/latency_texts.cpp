#include "workbench/latency_texts.h"

#include <QCoreApplication>
#include <QLocale>

namespace tamrel {

namespace {

using std::chrono::milliseconds;

// Roughly where browsing starts to feel slow, and where it feels sluggish.
constexpr milliseconds kGoodBelow{100};
constexpr milliseconds kFairBelow{250};

}  // namespace

QString latencyText(const RegionLatency& latency) {
    if (!latency)
        return QStringLiteral("—");
    // The language's digits without group separators: a short figure for a narrow column.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    //: A region's latency in milliseconds, in its list of regions.
    return QCoreApplication::translate("LatencyTexts", "%1 ms")
        .arg(locale.toString(static_cast<qlonglong>(latency->count())));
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
