// A 10 MB reply of the account service to the region list, over HTTPS from the loopback
// interface: how long it holds up the UI thread (its CPU time and the longest its event loop
// went without a turn), the wall time of the whole call, and how much more memory the process
// holds once the call is over. Two shapes: 40,000-odd regions, and a few regions beside a member
// of arrays nested millions deep (which is refused as unreadable, "refused" 1).
//
//   account_reply_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include "https_server_thread.h"
#include "services/account_api.h"
#include "support/test_certificates.h"
#include "ui_thread_time.h"

namespace {

using namespace std::chrono_literals;
using namespace tamrel;

constexpr qsizetype kReplyBytes = 10 * 1000 * 1000;

QByteArray server(int i) {
    return QStringLiteral(
               R"({"id":"r-%1","label":"Region %1","address":"r%1.vpn.example","port":443,)"
               R"("flow":"xtls-rprx-vision","password":"pk","shortId":"ab",)"
               R"("serverName":"sni.example.com","fingerprint":"chrome","security":"reality",)"
               R"("network":"tcp"})")
        .arg(i)
        .toUtf8();
}

QByteArray manyRegions() {
    QByteArray reply = R"({"regions":[)";
    for (int i = 0; reply.size() < kReplyBytes - 300; ++i) {
        reply += (i > 0 ? "," : "") + server(i);
    }
    return reply + "]}";
}

QByteArray deeplyNested() {
    QByteArray reply = R"({"regions":[)" + server(0) + "," + server(1) + R"(],"extra":)";
    const qsizetype depth = (kReplyBytes - reply.size()) / 2;
    return reply + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                                   (1024.0 * 1024.0)
                             : 0;
}

void BM_ListRegions(benchmark::State& state) {
    const QByteArray reply = state.range(0) == 0 ? manyRegions() : deeplyNested();
    bench::HttpsServerThread server;
    HttpsOptions options;
    options.extraCaTrust = ExtraCaTrust::fromPemFile(test::testCertificates().caFilePath);
    const HttpAccountApi api(server.baseUrl(), 12s, options);
    // The first exchange of the process loads the system's CA certificates.
    server.enqueue("{\"regions\":[]}");
    {
        QEventLoop loop;
        auto warm = [&]() -> QCoro::Task<> {
            co_await api.listRegions(QStringLiteral("token"));
            loop.quit();
        }();
        loop.exec();
    }
    for (auto _ : state) {
        server.enqueue(reply);
        const double before = residentMiB();
        bench::UiThreadTime time;
        QEventLoop loop;
        qsizetype read = -1;
        bool refused = false;
        auto call = [&]() -> QCoro::Task<> {
            try {
                read = (co_await api.listRegions(QStringLiteral("token"))).records.size();
            } catch (const UnreadableReplyException&) {
                refused = true;
            } catch (...) {
            }
            loop.quit();
        };
        time.start();
        auto running = call();
        loop.exec();
        time.stop();
        if (read < 2 && !refused) {
            state.SkipWithError("the regions were neither read nor refused");
        }
        state.counters["ui_thread_ms"] = time.totalMs();
        state.counters["longest_freeze_ms"] = time.longestMs();
        state.counters["regions"] = static_cast<double>(std::max<qsizetype>(read, 0));
        state.counters["refused"] = refused ? 1 : 0;
        state.counters["kept_MiB"] = residentMiB() - before;
    }
    state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
}
BENCHMARK(BM_ListRegions)
    ->ArgName("deeply_nested")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
