#include "services/xray_config_builder.h"

#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "whitelist_distribution/whitelist_rule_value.h"

namespace tamrel {

namespace {

// Writes indented JSON straight into the text. The configuration carries the whole whitelist
// (hundreds of thousands of items), so it is streamed into one buffer rather than built as a
// JSON tree first, and the draft's UTF-16 texts are copied without a round trip through UTF-8.
class PrettyJsonWriter {
public:
    explicit PrettyJsonWriter(qsizetype expectedSize) { makeRoom(expectedSize); }

    void beginObject() { open(u'{'); }
    void endObject() { close(u'}'); }
    void beginArray() { open(u'['); }
    void endArray() { close(u']'); }

    // Starts a member of the current object; its value is the next thing written. Names are
    // plain ASCII and need no escaping.
    void key(QLatin1String name) {
        makeRoom(name.size() + 4);
        beginElement();
        put(u'"');
        put(name);
        put(QLatin1String("\": "));
        valueFollowsKey_ = true;
    }

    void string(QStringView value) { string(QLatin1String(), value); }
    void string(QLatin1String value) {
        makeRoom(value.size() + 2);
        beginValue();
        put(u'"');
        put(value);
        put(u'"');
    }
    void string(QLatin1String prefix, QStringView value) {
        // Six units per unit at worst, for a \uXXXX escape.
        makeRoom(prefix.size() + 6 * value.size() + 2);
        beginValue();
        put(u'"');
        put(prefix);
        putEscaped(value);
        put(u'"');
    }
    void boolean(bool value) {
        makeRoom(5);
        beginValue();
        put(value ? QLatin1String("true") : QLatin1String("false"));
    }
    void number(const QString& digits) {
        makeRoom(digits.size());
        beginValue();
        put(digits);
    }

    QString take() {
        text_.truncate(used());
        return std::move(text_);
    }

private:
    static constexpr char lineStart[] =
        "\n                                                                ";
    static constexpr qsizetype maxLineStart = sizeof(lineStart) - 1;
    static constexpr qsizetype maxDepth = (maxLineStart - 1) / 2;

    void open(char16_t bracket) {
        makeRoom(1);
        beginValue();
        put(bracket);
        containerHasElements_.push_back(false);
    }

    void close(char16_t bracket) {
        const bool hadElements = containerHasElements_.back();
        containerHasElements_.pop_back();
        makeRoom(1);
        if (hadElements) {
            newLine();
        }
        put(bracket);
    }

    void beginValue() {
        if (valueFollowsKey_) {
            valueFollowsKey_ = false;
        } else if (!containerHasElements_.empty()) {
            beginElement();
        }
    }

    void beginElement() {
        if (containerHasElements_.back()) {
            put(u',');
        }
        containerHasElements_.back() = true;
        newLine();
    }

    void newLine() {
        const auto depth = static_cast<qsizetype>(containerHasElements_.size());
        Q_ASSERT(depth <= maxDepth);
        put(QLatin1String(lineStart, 1 + 2 * qMin(depth, maxDepth)));
    }

    // Every write is preceded by one call that guarantees room for the value plus the separator
    // and line start in front of it, so the writes themselves need no checks.
    void makeRoom(qsizetype count) {
        const qsizetype needed = used() + count + 1 + maxLineStart;
        if (needed > text_.size()) {
            const qsizetype position = used();
            text_.resize(qMax(needed, 2 * text_.size()));
            begin_ = reinterpret_cast<char16_t*>(text_.data());
            next_ = begin_ + position;
        }
    }

    qsizetype used() const { return next_ - begin_; }

    void put(char16_t unit) { *next_++ = unit; }
    void put(QLatin1String text) {
        for (const char c : text) {
            *next_++ = static_cast<unsigned char>(c);
        }
    }
    void put(QStringView text) {
        std::copy(text.utf16(), text.utf16() + text.size(), next_);
        next_ += text.size();
    }

    // Quotation mark, backslash and control characters are escaped; everything else is written
    // as it is, except a lone surrogate, which has no character to stand for and is escaped so
    // the text stays valid Unicode.
    void putEscaped(QStringView value) {
        static constexpr char hexDigits[] = "0123456789abcdef";
        const char16_t* const units = value.utf16();
        const qsizetype size = value.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            if (unit >= 0x20 && unit != u'"' && unit != u'\\' && !QChar::isSurrogate(unit)) {
                put(unit);
                continue;
            }
            if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                QChar::isLowSurrogate(units[i + 1])) {
                put(unit);
                put(units[++i]);
                continue;
            }
            put(u'\\');
            switch (unit) {
                case u'"':
                case u'\\':
                    put(unit);
                    break;
                case u'\b':
                    put(u'b');
                    break;
                case u'\f':
                    put(u'f');
                    break;
                case u'\n':
                    put(u'n');
                    break;
                case u'\r':
                    put(u'r');
                    break;
                case u'\t':
                    put(u't');
                    break;
                default:
                    put(u'u');
                    for (const int shift : {12, 8, 4, 0}) {
                        put(static_cast<char16_t>(hexDigits[(unit >> shift) & 0xF]));
                    }
                    break;
            }
        }
    }

    QString text_;
    char16_t* begin_ = nullptr;
    char16_t* next_ = nullptr;
    // One entry per open object or array: whether anything has been written into it yet.
    std::vector<bool> containerHasElements_;
    bool valueFollowsKey_ = false;
};

// Characters rather than UTF-16 units: a surrogate pair counts once.
qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

// A label's length in characters; one in ACE form ("xn--") by the name it stands for, so a
// country's own-script domain counts as the two letters it is.
qsizetype labelLength(QStringView label) {
    if (label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive)) {
        return characterCount(QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist));
    }
    return characterCount(label);
}

// A registrable name (a.bc, or a.co.xy under a country's generic second level) is matched
// with its subdomains too; deeper names are matched exactly only.
bool shouldAlsoMatchSubdomains(QStringView domain) {
    static constexpr std::array<QLatin1String, 7> secondLevels = {
        QLatin1String("ac"),  QLatin1String("co"),  QLatin1String("com"), QLatin1String("edu"),
        QLatin1String("gov"), QLatin1String("net"), QLatin1String("org")};
    std::array<QStringView, 3> labels;
    qsizetype count = 0;
    const QStringView name = domain.trimmed();
    qsizetype labelStart = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != u'.') {
            continue;
        }
        if (i > labelStart) {
            if (count == 3) {
                return false;
            }
            labels[static_cast<std::size_t>(count++)] = name.sliced(labelStart, i - labelStart);
        }
        labelStart = i + 1;
    }
    if (count == 2) {
        return true;
    }
    if (count != 3 || labelLength(labels[2]) != 2) {
        return false;
    }
    for (const QLatin1String secondLevel : secondLevels) {
        if (labels[1] == secondLevel) {
            return true;
        }
    }
    return false;
}

// Views into the draft's lists, which outlive the build, or into `converted`. Only values of a
// form Xray reads are here (whitelist_rule_value.h): the record may hold values from before they
// were checked, and one bad value would make Xray refuse the whole configuration.
struct WhitelistItems {
    std::vector<QStringView> addressRanges;
    std::vector<QStringView> exactDomains;      // duplicates kept
    std::vector<QStringView> subdomainDomains;  // first occurrence only
    std::vector<QStringView> suffixes;          // duplicates kept
    std::deque<QString> converted;              // names stored in other than their ASCII form
};

// The domain name `text` stands for, in its ASCII form; nothing when it is none.
std::optional<QStringView> usableName(WhitelistItems& items, WhitelistRuleType type,
                                      QStringView text) {
    if (isWhitelistDomainName(text)) {
        return text;
    }
    std::optional<QString> form = usableWhitelistValue(type, text);
    if (!form) {
        return std::nullopt;
    }
    return QStringView(items.converted.emplace_back(std::move(*form)));
}

WhitelistItems classifyWhitelist(const QStringList& entries, const QStringList& suffixRules) {
    WhitelistItems items;
    items.exactDomains.reserve(static_cast<std::size_t>(entries.size()));
    std::unordered_set<std::u16string_view> subdomainSeen;
    subdomainSeen.reserve(static_cast<std::size_t>(entries.size()));
    for (const QString& entry : entries) {
        const QStringView text = QStringView(entry).trimmed();
        if (isWhitelistAddressRange(text)) {
            items.addressRanges.push_back(text);
            continue;
        }
        const std::optional<QStringView> name = usableName(items, WhitelistRuleType::domain, text);
        if (!name) {
            continue;
        }
        if (shouldAlsoMatchSubdomains(*name) &&
            subdomainSeen.emplace(name->utf16(), static_cast<std::size_t>(name->size())).second) {
            items.subdomainDomains.push_back(*name);
        }
        items.exactDomains.push_back(*name);
    }
    items.suffixes.reserve(static_cast<std::size_t>(suffixRules.size()));
    for (const QString& rule : suffixRules) {
        if (const std::optional<QStringView> name =
                usableName(items, WhitelistRuleType::suffix, QStringView(rule).trimmed())) {
            items.suffixes.push_back(*name);
        }
    }
    return items;
}

// Room for the whole text in the usual case, so the writer rarely has to grow its buffer.
qsizetype expectedSize(const VpnDraft& draft, const QString& accessLogPath,
                       const QString& errorLogPath) {
    static constexpr qsizetype perItemOverhead = 40;
    qsizetype size = 4096 + accessLogPath.size() * 2 + errorLogPath.size() * 2;
    for (const QString& entry : draft.whitelistEntries()) {
        size += 2 * (entry.size() + perItemOverhead);
    }
    for (const QString& rule : draft.whitelistSuffixRules()) {
        size += rule.size() + perItemOverhead;
    }
    return size;
}

// The next port as computed, also past the range of ports and of qint64.
QString successorDigits(qint64 value) {
    return value >= 0 ? QString::number(static_cast<quint64>(value) + 1U)
                      : QString::number(value + 1);
}

void writeInbound(PrettyJsonWriter& json, const VpnDraft& draft, const QString& portDigits,
                  QLatin1String tag) {
    json.beginObject();
    json.key(QLatin1String("listen"));
    json.string(draft.localSocksHost());
    json.key(QLatin1String("port"));
    json.number(portDigits);
    json.key(QLatin1String("protocol"));
    json.string(QLatin1String("socks"));
    json.key(QLatin1String("tag"));
    json.string(tag);
    json.key(QLatin1String("settings"));
    json.beginObject();
    json.key(QLatin1String("udp"));
    json.boolean(true);
    json.key(QLatin1String("auth"));
    json.string(QLatin1String("noauth"));
    json.endObject();
    json.key(QLatin1String("sniffing"));
    json.beginObject();
    json.key(QLatin1String("enabled"));
    json.boolean(true);
    json.key(QLatin1String("destOverride"));
    json.beginArray();
    json.string(QLatin1String("http"));
    json.string(QLatin1String("tls"));
    json.string(QLatin1String("quic"));
    json.endArray();
    json.endObject();
    json.endObject();
}

void writeSimpleOutbound(PrettyJsonWriter& json, QLatin1String protocol, QLatin1String tag) {
    json.beginObject();
    json.key(QLatin1String("protocol"));
    json.string(protocol);
    json.key(QLatin1String("tag"));
    json.string(tag);
    json.endObject();
}

void writeProxyOutbound(PrettyJsonWriter& json, const VpnDraft& draft) {
    json.beginObject();
    json.key(QLatin1String("protocol"));
    json.string(QLatin1String("vless"));
    json.key(QLatin1String("settings"));
    json.beginObject();
    json.key(QLatin1String("vnext"));
    json.beginArray();
    json.beginObject();
    json.key(QLatin1String("address"));
    json.string(draft.serverAddress().trimmed());
    json.key(QLatin1String("port"));
    json.number(QString::number(draft.serverPort()));
    json.key(QLatin1String("users"));
    json.beginArray();
    json.beginObject();
    json.key(QLatin1String("id"));
    json.string(draft.clientId().trimmed());
    json.key(QLatin1String("encryption"));
    json.string(QLatin1String("none"));
    json.key(QLatin1String("flow"));
    json.string(draft.flow().trimmed());
    json.endObject();
    json.endArray();
    json.endObject();
    json.endArray();
    json.endObject();
    json.key(QLatin1String("streamSettings"));
    json.beginObject();
    json.key(QLatin1String("network"));
    json.string(draft.network().trimmed());
    json.key(QLatin1String("security"));
    json.string(draft.transportSecurity().trimmed());
    json.key(QLatin1String("realitySettings"));
    json.beginObject();
    json.key(QLatin1String("fingerprint"));
    json.string(draft.fingerprint().trimmed());
    json.key(QLatin1String("serverName"));
    json.string(draft.serverName().trimmed());
    json.key(QLatin1String("password"));
    json.string(draft.realityPassword().trimmed());
    json.key(QLatin1String("shortId"));
    json.string(draft.shortId().trimmed());
    json.endObject();
    json.endObject();
    json.key(QLatin1String("tag"));
    json.string(QLatin1String("proxy"));
    json.endObject();
}

// A routing rule that sends what `writeMatch` selects on one inbound through the proxy.
template <typename WriteMatch>
void writeProxyRule(PrettyJsonWriter& json, QLatin1String inboundTag, WriteMatch writeMatch) {
    json.beginObject();
    json.key(QLatin1String("type"));
    json.string(QLatin1String("field"));
    json.key(QLatin1String("inboundTag"));
    json.beginArray();
    json.string(inboundTag);
    json.endArray();
    writeMatch();
    json.key(QLatin1String("outboundTag"));
    json.string(QLatin1String("proxy"));
    json.endObject();
}

// Traffic that no rule sends to the proxy leaves through the first outbound, "direct".
void writeRouting(PrettyJsonWriter& json, const WhitelistItems& items) {
    json.beginObject();
    json.key(QLatin1String("domainStrategy"));
    json.string(QLatin1String("IPIfNonMatch"));
    json.key(QLatin1String("rules"));
    json.beginArray();
    writeProxyRule(json, QLatin1String("full-vpn-socks"), [] {});
    if (!items.exactDomains.empty() || !items.suffixes.empty()) {
        writeProxyRule(json, QLatin1String("split-socks"), [&] {
            json.key(QLatin1String("domain"));
            json.beginArray();
            for (const QStringView domain : items.exactDomains) {
                json.string(QLatin1String("full:"), domain);
            }
            for (const QStringView domain : items.subdomainDomains) {
                json.string(QLatin1String("domain:"), domain);
            }
            for (const QStringView suffix : items.suffixes) {
                json.string(QLatin1String("domain:"), suffix);
            }
            json.endArray();
        });
    }
    if (!items.addressRanges.empty()) {
        writeProxyRule(json, QLatin1String("split-socks"), [&] {
            json.key(QLatin1String("ip"));
            json.beginArray();
            for (const QStringView range : items.addressRanges) {
                json.string(range);
            }
            json.endArray();
        });
    }
    json.endArray();
    json.endObject();
}

}  // namespace

QString buildXrayConfigJson(const VpnDraft& draft, const QString& accessLogPath,
                            const QString& errorLogPath) {
    const WhitelistItems items =
        classifyWhitelist(draft.whitelistEntries(), draft.whitelistSuffixRules());
    PrettyJsonWriter json(expectedSize(draft, accessLogPath, errorLogPath));

    json.beginObject();

    json.key(QLatin1String("log"));
    json.beginObject();
    json.key(QLatin1String("access"));
    json.string(accessLogPath);
    json.key(QLatin1String("error"));
    json.string(errorLogPath);
    json.key(QLatin1String("loglevel"));
    json.string(QLatin1String("warning"));
    json.endObject();

    // The system proxy points at the split entry; the full entry is for programs set up by hand.
    json.key(QLatin1String("inbounds"));
    json.beginArray();
    writeInbound(json, draft, QString::number(draft.localSocksPort()),
                 QLatin1String("split-socks"));
    writeInbound(json, draft, successorDigits(draft.localSocksPort()),
                 QLatin1String("full-vpn-socks"));
    json.endArray();

    json.key(QLatin1String("outbounds"));
    json.beginArray();
    writeSimpleOutbound(json, QLatin1String("freedom"), QLatin1String("direct"));
    writeProxyOutbound(json, draft);
    writeSimpleOutbound(json, QLatin1String("blackhole"), QLatin1String("block"));
    json.endArray();

    json.key(QLatin1String("routing"));
    writeRouting(json, items);

    json.endObject();
    return json.take();
}

std::optional<LocalSocksEntry> fullVpnEntry(const VpnDraft& draft) {
    const qint64 port = draft.localSocksPort();
    if (port < 0 || port >= std::numeric_limits<quint16>::max())
        return std::nullopt;
    return LocalSocksEntry{draft.localSocksHost(), static_cast<quint16>(port + 1)};
}

}  // namespace tamrel
