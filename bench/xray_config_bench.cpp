// Building the Xray configuration at connect time for a large whitelist: 200,000 entries (exact
// domains of several shapes, IPv4 and IPv6 ranges) plus suffix rules.

#include <benchmark/benchmark.h>

#include <QStringList>

#include "models/vpn_draft.h"
#include "services/xray_config_builder.h"

namespace {

tamrel::VpnDraft largeDraft(int entryCount) {
    QStringList entries;
    entries.reserve(entryCount);
    QStringList suffixRules;
    for (int i = 0; i < entryCount; ++i) {
        const QString n = QString::number(i);
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                entries.append(QStringLiteral("cdn-%1.media.example-%2.com").arg(n, n));
                break;
            case 3:
            case 4:
                entries.append(QStringLiteral("service%1.net").arg(n));
                break;
            case 5:
                entries.append(QStringLiteral("shop%1.co.uk").arg(n));
                break;
            case 6:
            case 7:
                entries.append(QStringLiteral("%1.%2.%3.0/24")
                                   .arg(10 + i % 200)
                                   .arg(i / 256 % 256)
                                   .arg(i % 256));
                break;
            case 8:
                entries.append(QStringLiteral("2001:db8:%1::/48").arg(i % 65536, 0, 16));
                break;
            default:
                entries.append(QStringLiteral("api.region-%1.example.org").arg(n));
                suffixRules.append(QStringLiteral("tracker-%1.example.io").arg(n));
                break;
        }
    }
    // Some repeats, as merged whitelists have them.
    for (int i = 0; i < entryCount / 100; ++i) {
        entries[i * 97 % entryCount] = entries[i];
    }
    tamrel::VpnDraftDefaults defaults{.serverHost = QStringLiteral("vpn.example.net"),
                                      .realityServerName = QStringLiteral("www.example.com"),
                                      .formerServerHost = {},
                                      .firstFormerServerName = {},
                                      .secondFormerServerName = {}};
    return tamrel::VpnDraft(defaults).copyWith(
        {.clientId = QStringLiteral("0f0e0d0c-0b0a-0908-0706-050403020100"),
         .realityPassword = QStringLiteral("cHVibGljLWtleS1vZi10aGUtc2VydmVy"),
         .shortId = QStringLiteral("0123abcd"),
         .whitelistEntries = entries,
         .whitelistSuffixRules = suffixRules});
}

void BM_BuildXrayConfig(benchmark::State& state) {
    const tamrel::VpnDraft draft = largeDraft(static_cast<int>(state.range(0)));
    const QString accessLog =
        QStringLiteral(R"(C:\Users\Ann\AppData\Local\Tamrel\xray-access.log)");
    const QString errorLog = QStringLiteral(R"(C:\Users\Ann\AppData\Local\Tamrel\xray-error.log)");
    qsizetype size = 0;
    for (auto _ : state) {
        const QString config = tamrel::buildXrayConfigJson(draft, accessLog, errorLog);
        size = config.size();
        benchmark::DoNotOptimize(config.constData());
    }
    state.counters["chars"] = static_cast<double>(size);
}
BENCHMARK(BM_BuildXrayConfig)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
