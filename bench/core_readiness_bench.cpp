// How soon after a starting core opens its split entry the system proxy points at it. The core
// (the stand-in, which opens its entries a set time after reading its configuration, as Xray does
// once its routing is built) records when its listen() returned; the proxy backend records when
// the switch was written. Both read the same monotonic clock. The figure is their difference:
// what the bridge adds between a core that is ready and programs being sent to it.
//
//   core_readiness_bench [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "bridge/desktop_bridge.h"
#include "support/fake_proxy_backend.h"
#include "support/free_port.h"
#include "support/scoped_environment.h"
#include "support/stand_in_core.h"
#include "support/task_queue.h"
#include "support/temp_folder.h"

namespace {

using namespace tamrel::host;
using namespace std::chrono_literals;
using Json = nlohmann::json;

void CoreReadinessToSwitch(benchmark::State& state) {
    testing::TempFolder folder;
    testing::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", folder.path().string());
    testing::FakePlatform platform;
    testing::TaskQueue loop;
    auto bridge = std::make_unique<DesktopBridge>(
        std::make_unique<SystemProxy>(std::make_unique<testing::FakeBackend>(platform),
                                      folder.path() / "Tamrel"),
        std::make_unique<XrayProcess>(), nullptr,
        [&loop](std::function<void()> task) { loop.Post(std::move(task)); });

    const int port = testing::FreeLoopbackPort();
    const std::filesystem::path report = folder.path() / "report.json";
    const Json split = {{"listen", "127.0.0.1"}, {"port", port}, {"protocol", "socks"}};
    const Json full = {{"listen", "127.0.0.1"}, {"port", 0}, {"protocol", "socks"}};
    const Json config = {
        {"inbounds", {split, full}},
        {"standIn", {{"listenAfterMs", state.range(0)}, {"reportFile", report.string()}}}};
    const auto invoke = [&](const std::string& method, tamrel::engine::ChannelValue arguments) {
        std::optional<tamrel::engine::MethodReply> reply;
        bridge->HandleChannelCall(
            {method, std::move(arguments)},
            [&reply](tamrel::engine::MethodReply r) { reply = std::move(r); });
        loop.RunUntil([&] { return reply.has_value(); }, 60s);
        return reply;
    };

    double worstMs = 0;
    for (auto _ : state) {
        std::filesystem::remove(report);
        const auto reply =
            invoke("connect",
                   tamrel::engine::ChannelMap{{"binaryPath", TAMREL_STAND_IN_XRAY},
                                              {"configJson", config.dump()},
                                              {"localEndpoint", split["listen"].get<std::string>() +
                                                                    ":" + std::to_string(port)}});
        if (!reply || !std::holds_alternative<tamrel::engine::MethodSuccess>(*reply)) {
            state.SkipWithError("the connect failed");
            break;
        }
        // The core writes its report just after it listens: maybe after the switch.
        const Json listened = testing::WaitForReport(report);
        if (!listened.is_object()) {
            state.SkipWithError("the core wrote no report");
            break;
        }
        const auto listenedAt = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(listened.at("listenedAtNs").get<std::int64_t>()));
        const std::chrono::duration<double> lag = platform.LastWriteAt() - listenedAt;
        state.SetIterationTime(lag.count());
        worstMs = std::max(worstMs, lag.count() * 1000);
        invoke("disconnect", {});
    }
    state.counters["worst_ms"] = worstMs;
    bridge.reset();
}

// The core's own delay before it listens, past the host's start-up wait of 350 ms (a core that
// listens sooner is switched to when that wait ends): just past it, ~200,000 rules on a fast
// machine, and a core that takes 1.5 s.
BENCHMARK(CoreReadinessToSwitch)
    ->Arg(400)
    ->Arg(650)
    ->Arg(1500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
