// A long region list on the UI thread: signing in to an account with 10,000 regions (the whole
// window and the tray icon on fake services), opening the region list, and latency results
// arriving while it is open, each applied the way the window applies one.
//
//   region_list_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>

#include "sign_in_window.h"
#include "solvek_shell_theme.h"
#include "ui/region_selector.h"
#include "ui/signed_in_card.h"
#include "ui/tray/system_tray.h"

namespace {

using namespace std::chrono_literals;
using namespace tamrel;

VpnServerOption regionNumber(int i) {
    VpnServerOption region;
    region.id = QStringLiteral("region-%1").arg(i);
    region.label = QStringLiteral("Region %1").arg(i);
    region.address = QStringLiteral("r%1.vpn.example").arg(i);
    region.port = 443;
    region.password = QStringLiteral("key");
    region.shortId = QStringLiteral("ab");
    region.serverName = QStringLiteral("sni.example");
    region.security = QStringLiteral("reality");
    return region;
}

QList<VpnServerOption> regions(int count) {
    QList<VpnServerOption> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        list << regionNumber(i);
    }
    return list;
}

using bench::report;
using bench::settle;

// From pressing "Sign in" to the signed-in window and tray, with the account's regions.
void BM_SignIn(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        test::FakeServices fakes;
        AccountSession session;
        session.token = QStringLiteral("token");
        session.user.email = QStringLiteral("ann@example.com");
        session.user.role = QStringLiteral("user");
        session.vpnAccess.uuid = QStringLiteral("uuid");
        session.vpnAccess.servers = regions(count);
        fakes.api.session = session;
        fakes.api.regions = session.vpnAccess.servers;
        bench::SignInWindow signingIn(fakes, state);
        VpnWorkbench& window = signingIn.window;
        ui::SystemTray tray(window.controller(), &window);

        bench::UiThreadTime time;
        time.start();
        signingIn.signIn();
        time.stop();
        if (!window.controller().state().session) {
            state.SkipWithError("not signed in");
        }
        report(state, time);
    }
}
BENCHMARK(BM_SignIn)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

struct OpenCard {
    ui::SignedInCard card{{}, false};
    ui::SignedInCard::Inputs inputs;

    explicit OpenCard(int count) {
        inputs.regions = regions(count);
        inputs.selectedRegionId = QStringLiteral("region-0");
        card.resize(560, 600);
        card.show();
    }
};

// Giving the card 10,000 regions and opening their list, until it is on screen.
void BM_OpenRegionList(benchmark::State& state) {
    for (auto _ : state) {
        OpenCard open(static_cast<int>(state.range(0)));
        bench::UiThreadTime time;
        time.start();
        open.card.setInputs(open.inputs);
        open.card.regionSelector()->openList();
        settle();
        time.stop();
        report(state, time);
    }
}
BENCHMARK(BM_OpenRegionList)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Latency results for the first regions of an open list of 10,000, one after another, each
// applied as the window applies one and drawn before the next comes.
void BM_LatencyResults(benchmark::State& state) {
    const int results = static_cast<int>(state.range(1));
    for (auto _ : state) {
        OpenCard open(static_cast<int>(state.range(0)));
        open.card.setInputs(open.inputs);
        open.card.regionSelector()->openList();
        settle();
        bench::UiThreadTime time;
        time.start();
        for (int i = 0; i < results; ++i) {
            open.card.regionSelector()->setLatency(open.inputs.regions[i].id,
                                                   std::chrono::milliseconds(20 + i % 300));
            QCoreApplication::processEvents();
        }
        settle();
        time.stop();
        report(state, time);
        state.counters["per_result_ms"] = time.totalMs() / results;
    }
}
BENCHMARK(BM_LatencyResults)
    ->Args({10'000, 2'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SolvekShellTheme::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
