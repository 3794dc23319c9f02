// Fetching a whitelist of 200,000 rules (domains, suffixes, IPv4 and IPv6 ranges) from an
// HTTPS server on the loopback interface: the whole fetchLatest (transfer, decrypt, hash,
// parse, fold, sort), against the floor of the same work done the cheapest way (AES-GCM
// decrypt + SHA-256 of the same bytes + one sort of the same values). "ui_busy_ms" is the
// longest time the UI thread's event loop was kept from running by work on that thread.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "foundation/aes_gcm.h"
#include "https_server_thread.h"
#include "services/remote_whitelist_service.h"
#include "support/test_certificates.h"
#include "whitelist_distribution/whitelist_crypto.h"
#include "whitelist_distribution/whitelist_json_scan.h"

namespace {

using namespace std::chrono_literals;

// On a shared machine the fastest of several repetitions is the least disturbed one.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}
using namespace tamrel;

struct Fixture {
    QByteArray key;
    QByteArray envelopeText;
    QByteArray nonce;
    QByteArray ciphertext;
    QByteArray tag;
    QStringList values;
    qsizetype distinctValues = 0;
};

const QByteArray kAdditionalData = "vpn.whitelist.v1";

WhitelistRule ruleNumber(int i) {
    switch (i % 8) {
        case 0:
        case 1:
        case 2:
            return {WhitelistRuleType::domain,
                    QStringLiteral("cdn%1.service-%2.example.com").arg(i).arg(i % 97)};
        case 3:
        case 4:
            return {WhitelistRuleType::suffix, QStringLiteral("zone%1.example.org").arg(i)};
        case 5:
        case 6:
            return {WhitelistRuleType::cidr,
                    QStringLiteral("10.%1.%2.0/24").arg((i >> 8) & 255).arg(i & 255)};
        default:
            // Groups of at most four hexadecimal digits, as an IPv6 address has.
            return {
                WhitelistRuleType::cidr,
                QStringLiteral("2001:db8:%1:%2::/64").arg(i >> 16, 0, 16).arg(i & 0xffff, 0, 16)};
    }
}

const Fixture& fixture() {
    static const Fixture built = [] {
        WhitelistPayload payload;
        payload.schemaVersion = 1;
        payload.sourcePath = QStringLiteral("lists/whitelist.txt");
        payload.sourceSha256 = QString(64, QLatin1Char('a'));
        std::vector<int> order(200'000);
        for (int i = 0; i < 200'000; ++i) {
            order[static_cast<size_t>(i)] = i;
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(7));  // the service's own order
        for (int i : order) {
            payload.rules.append(ruleNumber(i));
        }

        Fixture f;
        f.key = randomBytes(kAesGcmKeyBytes);
        f.nonce = randomBytes(kAesGcmNonceBytes);
        const QByteArray plaintext = QByteArray::fromStdString(toCompactJson(payload.toJson()));
        AesGcmSealed sealed = aesGcmEncrypt(f.key, f.nonce, kAdditionalData, plaintext);
        f.ciphertext = sealed.ciphertext;
        f.tag = sealed.tag;
        EncryptedWhitelistEnvelope envelope;
        envelope.schemaVersion = 1;
        envelope.algorithm = QStringLiteral("AES-256-GCM");
        envelope.keyId = QStringLiteral("bench");
        envelope.payloadSha256 = sha256Hex(plaintext);
        envelope.nonce = QString::fromLatin1(f.nonce.toBase64());
        envelope.ciphertext = QString::fromLatin1(f.ciphertext.toBase64());
        envelope.tag = QString::fromLatin1(f.tag.toBase64());
        f.envelopeText = QByteArray::fromStdString(toCompactJson(envelope.toJson()));
        for (const WhitelistRule& rule : payload.rules) {
            f.values.append(rule.value);
        }
        f.distinctValues = QSet<QString>(f.values.begin(), f.values.end()).size();
        return f;
    }();
    return built;
}

using ServerThread = bench::HttpsServerThread;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs one fetch on this thread's event loop; returns the number of values in the snapshot.
// With `busyMs`, a 1 ms timer records the most CPU time this thread spent between two turns of
// its loop: the longest the loop was kept from running by work on it. (The wall-clock gap
// would also count the time the machine gave the thread's core to the worker or the server.)
qsizetype fetchOnce(const HttpRemoteWhitelistService& service, double* busyMs) {
    QEventLoop loop;
    double lastTick = threadCpuMs();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = threadCpuMs();
        *busyMs = std::max(*busyMs, now - lastTick);
        lastTick = now;
    });
    qsizetype values = -1;
    bool done = false;
    auto fetch = [&]() -> QCoro::Task<> {
        try {
            const RemoteWhitelistSnapshot snapshot = co_await service.fetchLatest({});
            values = snapshot.entries().size() + snapshot.suffixRules().size();
        } catch (...) {
        }
        done = true;
        loop.quit();
    };
    if (busyMs != nullptr) {
        tick.start();
    }
    auto running = fetch();
    if (!done) {
        loop.exec();
    }
    if (busyMs != nullptr) {
        *busyMs = std::max(*busyMs, threadCpuMs() - lastTick);
    }
    return values;
}

void BM_FetchLatest(benchmark::State& state) {
    const Fixture& f = fixture();
    ServerThread server;
    HttpsOptions options;
    options.extraCaTrust = ExtraCaTrust::fromPemFile(test::testCertificates().caFilePath);
    const HttpRemoteWhitelistService service(server.baseUrl() + QStringLiteral("/v1/whitelist"),
                                             12s, QString::fromLatin1(f.key.toBase64()), options);
    const bool measureBusy = state.range(0) != 0;
    double worstBusyMs = 0;
    // Warm-up: the first exchange of the process loads the system's CA certificates.
    server.enqueue(f.envelopeText);
    double firstBusyMs = 0;
    fetchOnce(service, &firstBusyMs);
    for (auto _ : state) {
        server.enqueue(f.envelopeText);
        if (fetchOnce(service, measureBusy ? &worstBusyMs : nullptr) != f.distinctValues) {
            state.SkipWithError("the fetch did not return every rule");
            break;
        }
    }
    if (measureBusy) {
        state.counters["ui_busy_ms"] = worstBusyMs;
        state.counters["first_ui_busy_ms"] = firstBusyMs;
    }
    state.counters["envelope_MiB"] = static_cast<double>(f.envelopeText.size()) / (1024 * 1024);
}
BENCHMARK(BM_FetchLatest)
    ->ArgName("measure_ui_busy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

void BM_Floor(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const QByteArray plaintext =
            aesGcmDecrypt(f.key, f.nonce, kAdditionalData, f.ciphertext, f.tag);
        benchmark::DoNotOptimize(sha256Hex(plaintext));
        QStringList values = f.values;
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_Floor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// The part of a fetch that runs on the worker, without the fold: decryption and the scan of
// the rules.
void BM_DecryptEnvelope(benchmark::State& state) {
    const Fixture& f = fixture();
    const WhitelistCipher cipher(QString::fromLatin1(f.key.toBase64()));
    for (auto _ : state) {
        const std::optional<DecryptedWhitelistText> decrypted =
            cipher.decryptEnvelopeText(f.envelopeText);
        benchmark::DoNotOptimize(whitelist_json::scanPayloadRuleValues(decrypted->json));
    }
}
BENCHMARK(BM_DecryptEnvelope)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
