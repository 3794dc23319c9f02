#include "services/remote_whitelist_service.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "services/run_on_worker.h"
#include "whitelist_distribution/whitelist_crypto.h"

namespace tamrel {
namespace {

std::u16string_view codeUnits(const QString& text) {
    return {QStringView(text).utf16(), static_cast<size_t>(text.size())};
}

// Sorted by UTF-16 code units (QString's own order), each value once. std::u16string_view
// compares the same way, inline, where QString's operator< is a call for every comparison.
QStringList sortedUnique(QStringList values) {
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return codeUnits(a) < codeUnits(b); });
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Everything after the transfer: decode, parse, decrypt, verify and fold. Heavy for a large
// whitelist, so it runs off the UI thread.
RemoteWhitelistSnapshot readWhitelistReply(const HttpsResponse& response,
                                           const QString& sharedKey) {
    // The body may come in another character set; the envelope reader takes UTF-8.
    const std::optional<EncryptedWhitelistEnvelope> envelope =
        EncryptedWhitelistEnvelope::fromJsonText(
            decodeBodyText(response.body, response.contentType).toUtf8());
    if (!envelope) {
        throw FormatException(QStringLiteral("Whitelist endpoint returned invalid JSON."));
    }
    const WhitelistPayload payload = WhitelistCipher(sharedKey).decryptEnvelope(*envelope);

    QStringList entries;
    QStringList suffixRules;
    for (const WhitelistRule& rule : payload.rules) {
        (rule.type == WhitelistRuleType::suffix ? suffixRules : entries).append(rule.value);
    }
    return RemoteWhitelistSnapshot(sortedUnique(std::move(entries)),
                                   sortedUnique(std::move(suffixRules)), envelope->payloadSha256);
}

}  // namespace

WhitelistNotModified::WhitelistNotModified()
    : TamrelException(QStringLiteral("The whitelist has not changed.")) {}

RemoteWhitelistSnapshot::RemoteWhitelistSnapshot(QStringList entries, QStringList suffixRules,
                                                 QString payloadSha256)
    : entries_(std::move(entries)),
      suffixRules_(std::move(suffixRules)),
      payloadSha256_(std::move(payloadSha256)) {}

HttpRemoteWhitelistService::HttpRemoteWhitelistService(QString endpoint,
                                                       std::chrono::milliseconds timeout,
                                                       QString sharedKey, HttpsOptions options)
    : endpoint_(requireSecureServiceUrl(endpoint, QStringLiteral("whitelist address"))),
      timeout_(timeout),
      sharedKey_(std::move(sharedKey)),
      options_(std::move(options)) {}

QCoro::Task<RemoteWhitelistSnapshot> HttpRemoteWhitelistService::fetchLatest(
    QString currentPayloadSha256) const {
    HttpsRequest request;
    request.method = "GET";
    request.url = endpoint_;
    const QString hash = currentPayloadSha256.trimmed();
    if (!hash.isEmpty()) {
        // A strong entity tag.
        request.headers.emplaceBack("If-None-Match", '"' + hash.toUtf8() + '"');
    }

    std::optional<HttpsResponse> response =
        co_await sendHttps(std::move(request), timeout_, options_);
    if (!response) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
        throw StateException(
            QStringLiteral("Whitelist fetch timed out after %1 seconds.").arg(seconds));
    }
    if (response->status == 304) {
        throw WhitelistNotModified();
    }
    if (response->status != 200) {
        throw StateException(
            QStringLiteral("Whitelist fetch failed with HTTP %1.").arg(response->status));
    }

    auto read = [reply = std::move(*response), sharedKey = sharedKey_] {
        return readWhitelistReply(reply, sharedKey);
    };
    co_return co_await runOnWorker(std::move(read));
}

}  // namespace tamrel
