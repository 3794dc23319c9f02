#include "services/remote_whitelist_service.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/run_on_worker.h"
#include "whitelist_distribution/whitelist_crypto.h"
#include "whitelist_distribution/whitelist_json_scan.h"
#include "whitelist_distribution/whitelist_rule_value.h"

namespace tamrel {
namespace {

// One value in the sort: `key` holds eight of its UTF-16 code units from some offset on (see
// keyAt), so that most comparisons touch neither the value nor the memory it is in, and `next`
// the eight after them, for values that tie on the first eight. Small, since the sort moves it
// around: the value itself is found by `index`.
struct SortItem {
    quint64 key;
    quint64 next;
    qsizetype index;  // in the values sorted; -1 once found to repeat the value before it
};

// Four units read little-endian, each below 0x100: their low bytes, in the same order.
quint64 lowBytes(quint64 units) {
    units = (units | units >> 8) & 0x0000FFFF0000FFFF;
    return (units | units >> 16) & 0x00000000FFFFFFFF;
}

// Units [offset, offset + 8) of a value, a byte each, the first unit from 0xFF up written as
// 0xFF and ending the key; zeros past the end. For values that agree before `offset`, a < b
// implies key(a) <= key(b).
quint64 keyAt(QStringView value, qsizetype offset) {
    const char16_t* units = value.utf16();
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian && value.size() - offset >= 8) {
        // Eight ASCII units, the usual case, at once.
        quint64 low;
        quint64 high;
        std::memcpy(&low, units + offset, 8);
        std::memcpy(&high, units + offset + 4, 8);
        if (((low | high) & 0xFF80FF80FF80FF80) == 0) {
            return qFromBigEndian(lowBytes(low) | lowBytes(high) << 32);
        }
    }
    quint64 key = 0;
    bool capped = false;
    for (qsizetype i = offset; i < offset + 8; ++i) {
        quint64 byte = 0;
        if (i < value.size() && !capped) {
            byte = std::min<quint64>(units[i], 0xFF);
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

// Sorts the items by key. Least significant byte first, a pass per byte in which the keys
// differ: for the hundreds of thousands of rules of a whitelist faster than a comparison sort.
// `spare` is room for the passes.
void sortByKey(SortItem* first, SortItem* last, std::vector<SortItem>& spare) {
    const auto size = static_cast<size_t>(last - first);
    if (size < 1024) {
        std::sort(first, last, [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
        return;
    }
    constexpr size_t kBytes = sizeof(quint64);
    std::array<std::array<size_t, 256>, kBytes> counts{};
    for (const SortItem* item = first; item != last; ++item) {
        for (size_t byte = 0; byte < kBytes; ++byte) {
            ++counts[byte][(item->key >> (8 * byte)) & 0xFF];
        }
    }
    spare.resize(std::max(spare.size(), size));
    SortItem* from = first;
    SortItem* to = spare.data();
    for (size_t byte = 0; byte < kBytes; ++byte) {
        std::array<size_t, 256>& places = counts[byte];
        if (places[(from->key >> (8 * byte)) & 0xFF] == size) {
            continue;  // every key has this byte
        }
        size_t place = 0;
        for (size_t& count : places) {
            place += std::exchange(count, place);
        }
        for (const SortItem* item = from; item != from + size; ++item) {
            to[places[(item->key >> (8 * byte)) & 0xFF]++] = *item;
        }
        std::swap(from, to);
    }
    if (from != first) {
        std::copy(from, from + size, first);
    }
}

// Sorts the items, whose values agree on their first `offset` units and whose keys are set for
// that offset (and with `hasNext`, their next keys too), by UTF-16 code units; marks each repeat
// of a value. By eight units at a time: values that tie on a key are sorted by the next eight,
// until their units run out or a key is capped, and only then compared whole.
void sortByCodeUnits(SortItem* first, SortItem* last, qsizetype offset, bool hasNext,
                     const std::vector<QStringView>& values, std::vector<SortItem>& spare) {
    const auto valueOf = [&values](const SortItem& item) {
        const QStringView value = values[static_cast<size_t>(item.index)];
        return std::u16string_view(value.utf16(), static_cast<size_t>(value.size()));
    };
    sortByKey(first, last, spare);
    for (SortItem* run = first; run != last;) {
        SortItem* runEnd = run + 1;
        while (runEnd != last && runEnd->key == run->key) {
            ++runEnd;
        }
        if (runEnd - run > 1) {
            const bool unitsLeft = std::any_of(run, runEnd, [&](const SortItem& item) {
                return valueOf(item).size() > static_cast<size_t>(offset + 8);
            });
            if (unitsLeft && !hasCappedUnit(run->key) && offset + 8 < kKeyedUnits) {
                // The next keys were taken while the values were read in order; further ones
                // are rare enough to read the values where the sort left them.
                for (SortItem* item = run; item != runEnd; ++item) {
                    item->key = hasNext
                                    ? item->next
                                    : keyAt(values[static_cast<size_t>(item->index)], offset + 8);
                }
                sortByCodeUnits(run, runEnd, offset + 8, false, values, spare);
            } else {
                std::sort(run, runEnd, [&valueOf](const SortItem& a, const SortItem& b) {
                    return valueOf(a) < valueOf(b);
                });
                for (SortItem *kept = run, *item = run + 1; item != runEnd; ++item) {
                    if (valueOf(*item) == valueOf(*kept)) {
                        item->index = -1;
                    } else {
                        kept = item;
                    }
                }
            }
        }
        run = runEnd;
    }
}

// The values in UTF-16 code unit order (QString's own), each once: items whose indexes are
// their places in `values`.
std::vector<SortItem> sortedUniqueOrder(const std::vector<QStringView>& values) {
    std::vector<SortItem> items(values.size());
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = {keyAt(values[i], 0), keyAt(values[i], 8), static_cast<qsizetype>(i)};
    }
    std::vector<SortItem> spare;
    sortByCodeUnits(items.data(), items.data() + items.size(), 0, true, values, spare);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const SortItem& item) { return item.index < 0; }),
                items.end());
    return items;
}

// The values sorted, each once, moved out of `values`.
QStringList sortedUnique(std::vector<QString*> values) {
    std::vector<QStringView> views;
    views.reserve(values.size());
    for (const QString* value : values) {
        views.emplace_back(*value);
    }
    const std::vector<SortItem> order = sortedUniqueOrder(views);
    // Filled through a pointer: appending one by one costs a capacity check per value.
    QStringList sorted(static_cast<qsizetype>(order.size()));
    QString* out = sorted.data();
    for (const SortItem& item : order) {
        *out++ = std::move(*values[static_cast<size_t>(item.index)]);
    }
    return sorted;
}

// The values (well-formed UTF-8, as scanned from the payload) as strings, sorted, each once.
// All the strings are in one block that each of them references: a block per string would cost
// an allocation each here and a free each wherever the lists are dropped, on the UI thread. Each
// is still an ordinary QString, copied on write while the block is shared; the block lives as
// long as any of them.
QStringList sortedUniqueFromUtf8(
    std::initializer_list<const std::vector<std::string_view>*> lists) {
    qsizetype units = 0;  // a UTF-16 unit per byte at most, and a terminating zero each
    size_t count = 0;
    for (const std::vector<std::string_view>* values : lists) {
        count += values->size();
        for (const std::string_view value : *values) {
            units += static_cast<qsizetype>(value.size()) + 1;
        }
    }
    QString::DataPointer block(QTypedArrayData<char16_t>::allocate(units));
    if (block.data() == nullptr && units > 0) {
        qBadAlloc();
    }

    // Converted in payload order, which reads the text and writes the block straight through.
    std::vector<QStringView> views;
    views.reserve(count);
    char16_t* next = block.data();
    for (const std::vector<std::string_view>* values : lists) {
        for (const std::string_view value : *values) {
            unsigned char seen = 0;
            for (size_t i = 0; i < value.size(); ++i) {
                const auto byte = static_cast<unsigned char>(value[i]);
                seen |= byte;
                next[i] = byte;
            }
            qsizetype length = static_cast<qsizetype>(value.size());
            if ((seen & 0x80) != 0) {
                const QString text =
                    QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
                length = text.size();
                std::copy(text.utf16(), text.utf16() + length, next);
            }
            next[length] = u'\0';
            views.emplace_back(next, length);
            next += length + 1;
        }
    }

    const std::vector<SortItem> order = sortedUniqueOrder(views);
    QStringList sorted(static_cast<qsizetype>(order.size()));
    QString* out = sorted.data();
    for (const SortItem& item : order) {
        const QStringView view = views[static_cast<size_t>(item.index)];
        if (view.isEmpty()) {
            *out++ = QString::fromUtf8("", 0);  // empty, not null, as the general reader reads it
            continue;
        }
        QString::DataPointer value = block;
        value.ptr = const_cast<char16_t*>(view.utf16());
        value.size = view.size();
        *out++ = QString(std::move(value));
    }
    return sorted;
}

// The usable form of each scanned value of one rule type: the value itself in the usual case, a
// converted copy kept in `converted` otherwise; values without one are left out and counted.
std::vector<std::string_view> usableScannedValues(WhitelistRuleType type,
                                                  const std::vector<std::string_view>& values,
                                                  std::deque<std::string>& converted,
                                                  qsizetype& dropped) {
    std::vector<std::string_view> usable;
    usable.reserve(values.size());
    for (const std::string_view value : values) {
        const bool asIs = type == WhitelistRuleType::cidr ? isWhitelistAddressRange(value)
                                                          : isWhitelistDomainName(value);
        if (asIs) {
            usable.push_back(value);
            continue;
        }
        const std::optional<QString> form = usableWhitelistValue(
            type, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        if (!form) {
            ++dropped;
            continue;
        }
        usable.push_back(converted.emplace_back(form->toStdString()));
    }
    return usable;
}

// Everything after the transfer: decode, parse, decrypt, verify, judge against the held
// whitelist, check and fold. Heavy for a large whitelist, so it runs off the UI thread.
RemoteWhitelistSnapshot readWhitelistReply(const HttpsResponse& response, const QString& sharedKey,
                                           const HeldWhitelist& held) {
    // The body may come in another character set; the envelope reader takes UTF-8.
    const std::optional<DecryptedWhitelistText> decrypted =
        WhitelistCipher(sharedKey).decryptEnvelopeText(
            decodeBodyUtf8(response.body, response.contentType));
    if (!decrypted) {
        throw FormatException(QCoreApplication::translate(
            "RemoteWhitelistService", "Whitelist endpoint returned invalid JSON."));
    }
    // The hash is verified against the authentic plaintext by now: the same hash is the same
    // payload, which need not be read.
    if (isHeldWhitelist(held, decrypted->payloadSha256)) {
        throw WhitelistNotModified();
    }

    // The plain JSON the service writes is folded straight from its text: no list of rules and
    // no string of its own for each value.
    qsizetype dropped = 0;
    if (const std::optional<whitelist_json::ScannedRuleValues> scanned =
            whitelist_json::scanPayloadRuleValues(decrypted->json)) {
        requireReadablePayloadSchema(scanned->schemaVersion);
        requireNoOlderThanHeld(held, scanned->generatedAt, decrypted->payloadSha256);
        std::deque<std::string> converted;
        const auto values = [&](WhitelistRuleType type) {
            return usableScannedValues(type, scanned->byType[static_cast<size_t>(type)], converted,
                                       dropped);
        };
        const std::vector<std::string_view> domains = values(WhitelistRuleType::domain);
        const std::vector<std::string_view> ranges = values(WhitelistRuleType::cidr);
        const std::vector<std::string_view> suffixes = values(WhitelistRuleType::suffix);
        return RemoteWhitelistSnapshot(sortedUniqueFromUtf8({&domains, &ranges}),
                                       sortedUniqueFromUtf8({&suffixes}), decrypted->payloadSha256,
                                       dropped, scanned->generatedAt);
    }

    WhitelistPayload payload = readDecryptedWhitelistPayload(decrypted->json);
    requireReadablePayloadSchema(payload.schemaVersion);
    requireNoOlderThanHeld(held, payload.generatedAt, decrypted->payloadSha256);
    std::vector<QString*> entries;
    std::vector<QString*> suffixRules;
    entries.reserve(static_cast<size_t>(payload.rules.size()));
    for (WhitelistRule& rule : payload.rules) {
        std::optional<QString> usable = usableWhitelistValue(rule.type, rule.value);
        if (!usable) {
            ++dropped;
            continue;
        }
        rule.value = std::move(*usable);
        (rule.type == WhitelistRuleType::suffix ? suffixRules : entries).push_back(&rule.value);
    }
    return RemoteWhitelistSnapshot(sortedUnique(std::move(entries)),
                                   sortedUnique(std::move(suffixRules)), decrypted->payloadSha256,
                                   dropped, payload.generatedAt);
}

}  // namespace

WhitelistNotModified::WhitelistNotModified()
    : TamrelException(QCoreApplication::translate("RemoteWhitelistService",
                                                  "The whitelist has not changed.")) {}

RemoteWhitelistSnapshot::RemoteWhitelistSnapshot(QStringList entries, QStringList suffixRules,
                                                 QString payloadSha256, qsizetype droppedValueCount,
                                                 Instant generatedAt)
    : entries_(std::move(entries)),
      suffixRules_(std::move(suffixRules)),
      payloadSha256_(std::move(payloadSha256)),
      droppedValueCount_(droppedValueCount),
      generatedAt_(generatedAt) {}

HttpRemoteWhitelistService::HttpRemoteWhitelistService(QString endpoint,
                                                       std::chrono::milliseconds timeout,
                                                       QString sharedKey, HttpsOptions options)
    : endpoint_(requireSecureServiceUrl(endpoint, QStringLiteral("whitelist address"))),
      timeout_(timeout),
      sharedKey_(std::move(sharedKey)),
      options_(std::move(options)) {}

QCoro::Task<RemoteWhitelistSnapshot> HttpRemoteWhitelistService::fetchLatest(
    HeldWhitelist held) const {
    HttpsRequest request;
    request.method = "GET";
    request.url = endpoint_;
    const QString hash = held.payloadSha256.trimmed();
    if (!hash.isEmpty()) {
        // A strong entity tag.
        request.headers.emplaceBack("If-None-Match", '"' + hash.toUtf8() + '"');
    }

    std::optional<HttpsResponse> response =
        co_await sendHttps(std::move(request), timeout_, options_);
    if (!response) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
        throw StateException(
            QCoreApplication::translate("RemoteWhitelistService",
                                        "Whitelist fetch timed out after %L1 seconds.")
                .arg(static_cast<qlonglong>(seconds)));
    }
    if (response->status == 304) {
        throw WhitelistNotModified();
    }
    if (response->status != 200) {
        //: %1 is the HTTP status code of the answer.
        throw StateException(QCoreApplication::translate("RemoteWhitelistService",
                                                         "Whitelist fetch failed with HTTP %1.")
                                 .arg(response->status));
    }

    auto read = [reply = std::move(*response), sharedKey = sharedKey_, held = std::move(held)] {
        return readWhitelistReply(reply, sharedKey, held);
    };
    co_return co_await runOnWorker(std::move(read));
}

}  // namespace tamrel
