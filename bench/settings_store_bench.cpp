// Saving the settings record with a large whitelist (200,000 entries): the whole save (encode
// + atomic write of preferences.json) and the longest time the UI thread's event loop was
// kept from running during it ("ui_stall_ms"), which must stay below one frame (16 ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "models/vpn_draft.h"
#include "services/preferences_store.h"
#include "services/settings_store.h"

namespace {

const tamrel::VpnDraftDefaults kDefaults{"vpn.example", "sni.example", "old.example",
                                         "first.example", "second.example"};

tamrel::VpnDraft largeDraft(int entries) {
    QStringList list;
    QStringList suffixes;
    list.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        switch (i % 4) {
            case 0:
                list.append(QStringLiteral("cdn%1.service-%2.example.com").arg(i).arg(i % 97));
                break;
            case 1:
                list.append(QStringLiteral("10.%1.%2.0/24").arg((i >> 8) & 255).arg(i & 255));
                break;
            case 2:
                list.append(QStringLiteral("2001:db8:%1::/48").arg(i, 0, 16));
                break;
            default:
                suffixes.append(QStringLiteral(".zone%1.example.org").arg(i));
        }
    }
    return tamrel::VpnDraft(kDefaults).copyWith(
        {.whitelistEntries = list, .whitelistSuffixRules = suffixes});
}

void BM_EncodeDraft(benchmark::State& state) {
    const tamrel::VpnDraft draft = largeDraft(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamrel::toCompactJson(draft.toJson()));
    }
}
BENCHMARK(BM_EncodeDraft)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_SaveDraft(benchmark::State& state) {
    const tamrel::VpnDraft draft = largeDraft(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    tamrel::JsonFilePreferencesStore preferences(dir.filePath(QStringLiteral("preferences.json")));
    tamrel::SharedPreferencesSettingsStore store(preferences, kDefaults);
    double worstStallMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceLastTick;
        double stallMs = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stallMs = std::max(stallMs, static_cast<double>(sinceLastTick.nsecsElapsed()) / 1e6);
            sinceLastTick.restart();
        });
        bool done = false;
        auto save = [&]() -> QCoro::Task<> {
            co_await store.save(draft);
            done = true;
            loop.quit();
        };
        sinceLastTick.start();
        tick.start();
        auto running = save();
        if (!done) {
            loop.exec();
        }
        stallMs = std::max(stallMs, static_cast<double>(sinceLastTick.nsecsElapsed()) / 1e6);
        worstStallMs = std::max(worstStallMs, stallMs);
    }
    state.counters["ui_stall_ms"] = worstStallMs;
}
BENCHMARK(BM_SaveDraft)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
