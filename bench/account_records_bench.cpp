// Reading and writing the stored session, which happens at every start and every save: a
// session whose access profile offers many regions.

#include <benchmark/benchmark.h>

#include "foundation/json_text.h"
#include "models/account_session.h"

namespace {

QString sessionText(int servers) {
    tamrel::Json list = tamrel::Json::array();
    for (int i = 0; i < servers; ++i) {
        list.push_back({{"id", "region-" + std::to_string(i)},
                        {"label", "Region " + std::to_string(i)},
                        {"address", "r" + std::to_string(i) + ".example.net"},
                        {"port", 443},
                        {"flow", "xtls-rprx-vision"},
                        {"password", "cHVibGljLWtleS1vZi10aGUtc2VydmVyLXJlYWxpdHk"},
                        {"shortId", "0123abcd"},
                        {"serverName", "www.example.com"},
                        {"fingerprint", "chrome"},
                        {"security", "reality"},
                        {"network", "tcp"}});
    }
    tamrel::Json session = {
        {"token", "3f1c0d7e9a8b4c2d"},
        {"expires_at", "2026-12-31T23:59:59.123Z"},
        {"user",
         {{"id", 1},
          {"email", "ann@example.com"},
          {"role", "user"},
          {"is_active", true},
          {"created_at", "2026-01-01T00:00:00Z"}}},
        {"vpn_access", {{"uuid", "0f0e0d0c-0b0a-0908-0706-050403020100"}, {"servers", list}}}};
    return QString::fromStdString(session.dump());
}

void BM_ReadSession(benchmark::State& state) {
    const QString text = sessionText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamrel::AccountSession::fromJson(tamrel::parseJsonText(text)));
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ReadSession)->Arg(1)->Arg(50);

void BM_WriteSession(benchmark::State& state) {
    const auto session = tamrel::AccountSession::fromJson(
        tamrel::parseJsonText(sessionText(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamrel::toCompactJson(session.toJson()));
    }
}
BENCHMARK(BM_WriteSession)->Arg(1)->Arg(50);

}  // namespace
