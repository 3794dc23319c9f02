// How soon the window's status line says that the tunnel is down once its core is killed. The
// real host bridge runs the stand-in core and tells the application over the paired messengers,
// as in the program; the application side is the real channel client and workbench controller
// on in-memory account services. The figure is from SIGKILL to the state update whose status
// line no longer says connected (the tray is drawn from the same update).
//
//   status_push_bench [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>
#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "bridge/desktop_bridge.h"
#include "support/fake_proxy_backend.h"
#include "support/fake_services.h"
#include "support/free_port.h"
#include "support/scoped_environment.h"
#include "support/stand_in_core.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Runs the event loop until `done` or `patience` has passed; gives `done()`.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!done() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return done();
}

// The program's composition, both sides in one process.
struct Program {
    tamrel::host::testing::TempFolder folder;
    tamrel::host::testing::ScopedEnvironment environment;
    tamrel::host::testing::FakePlatform platform;
    tamrel::engine::BinaryMessenger hostSide;
    tamrel::engine::BinaryMessenger appSide;
    std::unique_ptr<tamrel::host::DesktopBridge> bridge;
    tamrel::engine::MethodChannel hostChannel{hostSide,
                                              std::string(tamrel::host::kXrayChannelName)};
    tamrel::engine::MethodChannel appChannel{appSide, tamrel::kXrayChannelName};
    tamrel::MethodChannelXrayDesktopApi desktopApi{appChannel};
    tamrel::test::FakeServices fakes;
    std::unique_ptr<tamrel::VpnWorkbenchState> workbench;
    std::filesystem::path report;

    Program() {
        environment.set("XDG_DATA_HOME", folder.path().string());
        environment.set("XDG_CONFIG_HOME", folder.path().string());
        report = folder.path() / "core.json";
        environment.set("XRAY_STAND_IN_REPORT_FILE", report.string());
        tamrel::engine::BinaryMessenger::pair(hostSide, appSide);
        bridge = std::make_unique<tamrel::host::DesktopBridge>(
            std::make_unique<tamrel::host::SystemProxy>(
                std::make_unique<tamrel::host::testing::FakeBackend>(platform),
                folder.path() / "Tamrel"),
            std::make_unique<tamrel::host::XrayProcess>(), nullptr, [](std::function<void()> task) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                          Qt::QueuedConnection);
            });
        bridge->SetStatusPush([this](tamrel::engine::ChannelMap status) {
            hostSide.send(std::string(tamrel::host::kXrayChannelName),
                          tamrel::engine::encodeMethodCall(
                              {std::string(tamrel::host::kStatusChangedMethod), std::move(status)}),
                          {});
        });
        hostChannel.setAsyncMethodCallHandler(
            [this](const tamrel::engine::MethodCall& call,
                   tamrel::engine::MethodChannel::Responder reply) {
                bridge->HandleChannelCall(call, std::move(reply));
            });

        tamrel::VpnServerOption region;
        region.id = "north";
        region.label = "North";
        region.address = "127.0.0.1";
        region.port = 443;
        region.password = "server-public-key";
        region.shortId = "ab";
        region.serverName = "sni.example";
        region.security = "reality";
        tamrel::AccountSession session;
        session.token = "token";
        session.user.email = "ann@example.com";
        session.user.role = "user";
        session.vpnAccess.uuid = "5a2f2d3e-0000-4000-8000-000000000001";
        session.vpnAccess.servers = {region};
        fakes.sessions.stored = session;
        fakes.api.user = session.user;
        fakes.api.profile = session.vpnAccess;
        const Json stored = {{"localSocksPort", tamrel::host::testing::FreeLoopbackPort()},
                             {"xrayBinaryPath", TAMREL_STAND_IN_XRAY},
                             {"selectedRegionId", "north"}};
        fakes.settings.stored = tamrel::VpnDraft::fromJson(stored, tamrel::test::kWorkbenchDefaults)
                                    .applyAccessProfile(session.vpnAccess, region);

        tamrel::WorkbenchServices services = fakes.services();
        workbench = std::make_unique<tamrel::VpnWorkbenchState>(
            tamrel::WorkbenchServices{services.settingsStore, services.sessionStore,
                                      services.accountApi, services.whitelistService, desktopApi,
                                      services.notifications, services.latencyProbe,
                                      services.tunnelProbe, services.connectivityEvents},
            fakes.dialogs, fakes.defaultDraft());
        workbench->initState();
        runUntil([this] { return !workbench->state().loading; }, 10s);
    }

    ~Program() {
        workbench.reset();
        bridge.reset();
    }
};

// Not a lambda: a coroutine lambda's captures go with the lambda, before the coroutine ends.
QCoro::Task<> connectThenMark(tamrel::VpnWorkbenchState* workbench, bool* done) {
    co_await workbench->connect();
    *done = true;
}

void CoreKilledToStatusLine(benchmark::State& state) {
    Program program;
    tamrel::VpnWorkbenchState& workbench = *program.workbench;
    double worstMs = 0;
    for (auto _ : state) {
        std::filesystem::remove(program.report);
        bool connected = false;
        connectThenMark(&workbench, &connected);
        if (!runUntil([&] { return connected; }, 60s) || !workbench.state().isRunning()) {
            state.SkipWithError(
                ("the connect failed: " + workbench.state().statusMessage.toStdString()).c_str());
            break;
        }
        const Json core = tamrel::host::testing::WaitForReport(program.report);
        if (!core.is_object()) {
            state.SkipWithError("the core wrote no report");
            break;
        }
        const QString connectedText = workbench.state().statusMessage;
        std::optional<Clock::time_point> shownAt;
        const QMetaObject::Connection watch =
            QObject::connect(&workbench, &tamrel::VpnWorkbenchState::stateChanged, [&] {
                if (!shownAt && !workbench.state().isRunning() &&
                    workbench.state().statusMessage != connectedText) {
                    shownAt = Clock::now();
                }
            });
        const auto killedAt = Clock::now();
        ::kill(core.at("pid").get<int>(), SIGKILL);
        const bool shown = runUntil([&] { return shownAt.has_value(); }, 30s);
        QObject::disconnect(watch);
        if (!shown) {
            state.SkipWithError("the status line never changed");
            break;
        }
        const std::chrono::duration<double> lag = *shownAt - killedAt;
        state.SetIterationTime(lag.count());
        worstMs = std::max(worstMs, lag.count() * 1000);
    }
    state.counters["worst_ms"] = worstMs;
}

BENCHMARK(CoreKilledToStatusLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
