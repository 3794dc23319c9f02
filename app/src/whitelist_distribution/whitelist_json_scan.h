#pragma once

// A quick strict reader for the plain JSON the service writes: objects, arrays, strings without
// escapes, integers of up to 18 digits, true, false and null. It reads the multi-megabyte
// envelope and payload several times faster than the general parser. It reports only "not
// handled" for anything else (escapes, fractions, unusual nesting, a byte order mark, bad
// syntax), and the caller then reads the text again with the general reader, which alone
// words the errors. So the quick path may only ever accept text that the general reader accepts
// with the same values.

#include <QByteArrayView>
#include <QtAlgorithms>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAMREL_WHITELIST_SCAN_SSE2 1
#endif

#include "models/instant.h"
#include "whitelist_distribution/whitelist_crypto.h"
#include "whitelist_distribution/whitelist_models.h"

namespace tamrel::whitelist_json {

// A value that is not an object or array.
struct ScannedValue {
    enum class Kind { text, integer, other };
    Kind kind = Kind::other;
    std::string_view text;  // for text: the UTF-8 between the quotes
    qint64 integer = 0;
};

class JsonScanner {
public:
    explicit JsonScanner(QByteArrayView utf8) : at_(utf8.data()), end_(utf8.data() + utf8.size()) {}

    // Skips white space, then takes `c` if it comes next.
    bool take(char c) {
        skipBlanks();
        if (at_ != end_ && *at_ == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Whether `c` comes next, after white space; nothing is taken.
    bool next(char c) {
        skipBlanks();
        return at_ != end_ && *at_ == c;
    }

    // Whether only white space is left.
    bool atEnd() {
        skipBlanks();
        return at_ == end_;
    }

    // JSON text without escapes or control characters, as well-formed UTF-8.
    bool text(std::string_view& out) {
        if (!take('"')) {
            return false;
        }
        const char* const start = at_;
        const char* p = at_;
        for (;;) {
#ifdef TAMREL_WHITELIST_SCAN_SSE2
            // Sixteen bytes at a time, for the base64 members of the envelope.
            while (end_ - p >= 16) {
                const int special = specialBytes(p);
                if (special != 0) {
                    p += qCountTrailingZeroBits(static_cast<quint32>(special));
                    break;
                }
                p += 16;
            }
#endif
            // Eight bytes at a time while none is a quote, backslash, control or non-ASCII.
            while (end_ - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (hasSpecialByte(word)) {
                    break;
                }
                p += 8;
            }
            if (p == end_) {
                return false;
            }
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<size_t>(p - start));
                at_ = p + 1;
                return true;
            }
            if (c == '\\' || c < 0x20) {
                return false;
            }
            if (c < 0x80) {
                ++p;
                continue;
            }
            const int length = utf8SequenceLength(p);
            if (length == 0) {
                return false;
            }
            p += length;
        }
    }

    // Takes `literal` if the text goes on with exactly it, white space and all.
    bool exactly(std::string_view literal) {
        if (static_cast<size_t>(end_ - at_) < literal.size() ||
            std::memcmp(at_, literal.data(), literal.size()) != 0) {
            return false;
        }
        at_ += literal.size();
        return true;
    }

    // Where the scan is, to come back to with rewind().
    const char* position() const {
        return at_;
    }
    void rewind(const char* position) {
        at_ = position;
    }

    // A string, an integer that fits in 18 digits, true, false or null.
    bool scalar(ScannedValue& out) {
        skipBlanks();
        if (at_ == end_) {
            return false;
        }
        switch (*at_) {
            case '"':
                out.kind = ScannedValue::Kind::text;
                return text(out.text);
            case 't':
                out.kind = ScannedValue::Kind::other;
                return word("true");
            case 'f':
                out.kind = ScannedValue::Kind::other;
                return word("false");
            case 'n':
                out.kind = ScannedValue::Kind::other;
                return word("null");
            default:
                out.kind = ScannedValue::Kind::integer;
                return integer(out.integer);
        }
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101;
    static constexpr std::uint64_t kHighBits = 0x8080808080808080;

    static bool hasZeroByte(std::uint64_t word) {
        return ((word - kOnes) & ~word & kHighBits) != 0;
    }

#ifdef TAMREL_WHITELIST_SCAN_SSE2
    // A bit for each of the sixteen bytes from `p` that is a quote, backslash, control or
    // non-ASCII. As signed bytes, the last two are exactly those below 0x20.
    static int specialBytes(const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
        return _mm_movemask_epi8(special);
    }
#endif

    static bool hasSpecialByte(std::uint64_t word) {
        const bool belowSpace = ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
        return belowSpace || (word & kHighBits) != 0 || hasZeroByte(word ^ (kOnes * '"')) ||
               hasZeroByte(word ^ (kOnes * '\\'));
    }

    // The length of the well-formed UTF-8 sequence at `p` (a byte of 0x80 or more), or 0: no
    // overlong forms, no surrogates, nothing above U+10FFFF, as JSON text requires.
    int utf8SequenceLength(const char* p) const {
        const auto byte = [&](qsizetype i) {
            return static_cast<unsigned char>(p[i]);
        };
        const auto continuation = [&](qsizetype i, unsigned char low, unsigned char high) {
            return end_ - p > i && byte(i) >= low && byte(i) <= high;
        };
        const unsigned char lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF) {
            return continuation(1, 0x80, 0xBF) ? 2 : 0;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            return continuation(1, low, high) && continuation(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            return continuation(1, low, high) && continuation(2, 0x80, 0xBF) &&
                           continuation(3, 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        return 0;
    }

    bool word(std::string_view literal) {
        if (static_cast<size_t>(end_ - at_) < literal.size() ||
            std::string_view(at_, literal.size()) != literal) {
            return false;
        }
        at_ += literal.size();
        return !followedByNumberOrLetter();
    }

    // An optional minus, then 0 or a digit 1-9 followed by at most 17 more digits; no fraction
    // or exponent. Within those bounds every value fits in 64 signed bits.
    bool integer(qint64& out) {
        const char* p = at_;
        const bool negative = p != end_ && *p == '-';
        if (negative) {
            ++p;
        }
        const char* const digits = p;
        qint64 value = 0;
        // At most 18 digits are added up, so the value cannot overflow; a 19th means "too long".
        while (p != end_ && *p >= '0' && *p <= '9' && p - digits < 18) {
            value = value * 10 + (*p - '0');
            ++p;
        }
        const qsizetype count = p - digits;
        const bool tooLong = p != end_ && *p >= '0' && *p <= '9';
        if (count == 0 || tooLong || (count > 1 && *digits == '0')) {
            return false;
        }
        at_ = p;
        if (followedByNumberOrLetter()) {
            return false;
        }
        out = negative ? -value : value;
        return true;
    }

    // Whether a number or literal runs on ("1.5", "1e3", "nulls"): not for this reader.
    bool followedByNumberOrLetter() const {
        if (at_ == end_) {
            return false;
        }
        const char c = *at_;
        return c == '.' || c == '-' || c == '+' || (c >= '0' && c <= '9') ||
               (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    void skipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }

    const char* at_;
    const char* end_;
};

// The payload, when `utf8` is a JSON object of the plain form above whose rules are all valid;
// nothing otherwise, and then the general reader must read the text. Errors of the members
// (missing, mistyped, a date that is not one) are raised as the general reader raises them.
std::optional<WhitelistPayload> scanPayload(QByteArrayView utf8);

// The rules of such a payload without their strings: each value as the UTF-8 between its quotes,
// a view into the scanned text, listed by rule type (indexed by WhitelistRuleType) in payload
// order.
struct ScannedRuleValues {
    std::array<std::vector<std::string_view>, 3> byType;
    qint64 schemaVersion = 0;  // the payload's
    Instant generatedAt{};     // the payload's
};

// The rule values of the payload that scanPayload reads, taken and refused exactly when it takes
// and refuses the text, with the same errors.
std::optional<ScannedRuleValues> scanPayloadRuleValues(QByteArrayView utf8);

// The same for the envelope.
std::optional<EncryptedWhitelistEnvelope> scanEnvelope(QByteArrayView utf8);

}  // namespace tamrel::whitelist_json
