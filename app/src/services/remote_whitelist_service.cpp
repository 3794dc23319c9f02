#include "services/remote_whitelist_service.h"

#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "services/run_on_worker.h"
#include "whitelist_distribution/whitelist_crypto.h"

namespace tamrel {
namespace {

// One value in the sort. `key` holds eight of its UTF-16 code units from some offset on (see
// keyAt), so that most comparisons touch neither the value nor the memory it is in.
struct SortItem {
    quint64 key;
    const char16_t* units;
    qsizetype size;
    QString* value;  // nullptr once found to repeat the value before it
};

SortItem sortItem(QString& value) {
    return {0, QStringView(value).utf16(), value.size(), &value};
}

std::u16string_view codeUnits(const SortItem& item) {
    return {item.units, static_cast<size_t>(item.size)};
}

// Four units read little-endian, each below 0x100: their low bytes, in the same order.
quint64 lowBytes(quint64 units) {
    units = (units | units >> 8) & 0x0000FFFF0000FFFF;
    return (units | units >> 16) & 0x00000000FFFFFFFF;
}

// Units [offset, offset + 8) of a value, a byte each, the first unit from 0xFF up written as
// 0xFF and ending the key; zeros past the end. For values that agree before `offset`, a < b
// implies key(a) <= key(b).
quint64 keyAt(const SortItem& item, qsizetype offset) {
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && item.size - offset >= 8) {
        // Eight ASCII units, the usual case, at once.
        quint64 low;
        quint64 high;
        std::memcpy(&low, item.units + offset, 8);
        std::memcpy(&high, item.units + offset + 4, 8);
        if (((low | high) & 0xFF80FF80FF80FF80) == 0) {
            return qFromBigEndian(lowBytes(low) | lowBytes(high) << 32);
        }
    }
    quint64 key = 0;
    bool capped = false;
    for (qsizetype i = offset; i < offset + 8; ++i) {
        quint64 byte = 0;
        if (i < item.size && !capped) {
            byte = std::min<quint64>(item.units[i], 0xFF);
            capped = byte == 0xFF;
        }
        key = key << 8 | byte;
    }
    return key;
}

bool hasCappedUnit(quint64 key) {
    constexpr quint64 kOnes = 0x0101010101010101;
    constexpr quint64 kHighBits = 0x8080808080808080;
    return ((~key - kOnes) & key & kHighBits) != 0;  // a byte of 0xFF
}

// Beyond this many units, values that still agree are compared whole.
constexpr qsizetype kKeyedUnits = 64;

// Sorts the items, which agree on their first `offset` units, by UTF-16 code units; marks
// each repeat of a value. By eight units at a time: values that tie on a key are sorted by the
// next eight, until their units run out or a key is capped, and only then compared whole.
void sortByCodeUnits(SortItem* first, SortItem* last, qsizetype offset) {
    for (SortItem* item = first; item != last; ++item) {
        item->key = keyAt(*item, offset);
    }
    std::sort(first, last, [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
    for (SortItem* run = first; run != last;) {
        SortItem* runEnd = run + 1;
        bool unitsLeft = run->size > offset + 8;
        while (runEnd != last && runEnd->key == run->key) {
            unitsLeft = unitsLeft || runEnd->size > offset + 8;
            ++runEnd;
        }
        if (runEnd - run > 1) {
            if (unitsLeft && !hasCappedUnit(run->key) && offset + 8 < kKeyedUnits) {
                sortByCodeUnits(run, runEnd, offset + 8);
            } else {
                std::sort(run, runEnd, [](const SortItem& a, const SortItem& b) {
                    return codeUnits(a) < codeUnits(b);
                });
                for (SortItem *kept = run, *item = run + 1; item != runEnd; ++item) {
                    if (codeUnits(*item) == codeUnits(*kept)) {
                        item->value = nullptr;
                    } else {
                        kept = item;
                    }
                }
            }
        }
        run = runEnd;
    }
}

// Sorted by UTF-16 code units (QString's own order), each value once, moved out of the items.
QStringList sortedUnique(std::vector<SortItem> items) {
    sortByCodeUnits(items.data(), items.data() + items.size(), 0);
    const auto count = std::count_if(items.begin(), items.end(),
                                     [](const SortItem& item) { return item.value != nullptr; });
    // Filled through a pointer: appending one by one costs a capacity check per value.
    QStringList sorted(static_cast<qsizetype>(count));
    QString* out = sorted.data();
    for (const SortItem& item : items) {
        if (item.value != nullptr) {
            *out++ = std::move(*item.value);
        }
    }
    return sorted;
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
    WhitelistPayload payload = WhitelistCipher(sharedKey).decryptEnvelope(*envelope);

    std::vector<SortItem> entries;
    std::vector<SortItem> suffixRules;
    entries.reserve(static_cast<size_t>(payload.rules.size()));
    for (WhitelistRule& rule : payload.rules) {
        (rule.type == WhitelistRuleType::suffix ? suffixRules : entries)
            .push_back(sortItem(rule.value));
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
