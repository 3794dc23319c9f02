/*
 * Decides whether a whitelist value has a usable form and gives back the text to use. The checks
 * are templates over Text, so one set of rules serves both string views; the public overloads only
 * wrap their argument with textOf. isAddressRange splits off a prefix length and tries isIpv4,
 * then isIpv6, while isDomainName walks the labels. usableWhitelistValue trims first, picks the
 * check by rule type, and gives a non-ASCII name a second try in its IDNA form.
 */
#include "whitelist_distribution/whitelist_rule_value.h"

#include <QByteArray>
#include <QUrl>
#include <cstddef>

namespace tamrel {
namespace {

// The checks run over UTF-8 bytes and UTF-16 units alike: every character they accept is ASCII,
// and a unit of any other character is simply not one of them.
template <typename Unit>
struct Text {
    // Points into the caller's text without owning it, so a Text must not outlive that text.
    const Unit* units;
    std::size_t size;

    // Callers compare i with size first. A negative char becomes a very large unsigned value and
    // so equals no ASCII character.
    unsigned at(std::size_t i) const { return static_cast<unsigned>(units[i]); }
    // start may be at most size, or the subtraction wraps round.
    Text from(std::size_t start) const { return {units + start, size - start}; }
    Text before(std::size_t end) const { return {units, end}; }
};

bool isDigit(unsigned c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetterOrDigit(unsigned c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A decimal number of 1 to 3 digits without leading zeros, at most `maximum`.
template <typename Unit>
bool isDecimalUpTo(Text<Unit> text, unsigned maximum) {
    if (text.size == 0 || text.size > 3 || (text.size > 1 && text.at(0) == '0')) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t i = 0; i < text.size; ++i) {
        if (!isDigit(text.at(i))) {
            return false;
        }
        value = value * 10 + (text.at(i) - '0');
    }
    return value <= maximum;
}

template <typename Unit>
bool isIpv4(Text<Unit> text) {
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        std::size_t end = start;
        while (end < text.size && text.at(end) != '.') {
            ++end;
        }
        if (!isDecimalUpTo(Text<Unit>{text.units + start, end - start}, 255)) {
            return false;
        }
        if (part < 3 && end == text.size) {
            return false;
        }
        start = end + 1;
    }
    return start == text.size + 1;
}

// Eight groups of 1 to 4 hexadecimal digits, the last two of which may be an IPv4 address; one
// "::" stands for one or more groups of zeros.
template <typename Unit>
bool isIpv6(Text<Unit> text) {
    int groups = 0;
    bool compressed = false;
    std::size_t i = 0;
    // A leading "::" is taken here because the loop expects each turn to begin with a group; a
    // single leading colon fails there as an empty group.
    if (text.size >= 2 && text.at(0) == ':' && text.at(1) == ':') {
        compressed = true;
        i = 2;
    }
    while (i < text.size) {
        const std::size_t start = i;
        // Reads up to five digits, one more than allowed, so that an overlong group is noticed
        // below.
        while (i < text.size && isHexDigit(text.at(i)) && i - start < 5) {
            ++i;
        }
        if (i < text.size && text.at(i) == '.') {
            // The digits just read are the first IPv4 part, so the check goes back to start. It
            // takes all the remaining text, which makes the IPv4 form possible only at the end.
            if (!isIpv4(text.from(start))) {
                return false;
            }
            groups += 2;
            break;
        }
        if (i == start || i - start > 4) {
            return false;
        }
        ++groups;
        if (i == text.size) {
            break;
        }
        if (text.at(i) != ':' || ++i == text.size) {
            return false;
        }
        if (text.at(i) == ':') {
            if (compressed) {
                return false;
            }
            compressed = true;
            ++i;
        }
    }
    // "::" must replace at least one group, hence at most 7 written ones: "2001:db8::" has 2 and
    // passes.
    return compressed ? groups <= 7 : groups == 8;
}

template <typename Unit>
bool isAddressRange(Text<Unit> text) {
    std::size_t slash = 0;
    while (slash < text.size && text.at(slash) != '/') {
        ++slash;
    }
    const Text<Unit> address = text.before(slash);
    const bool v4 = isIpv4(address);
    if (!v4 && !isIpv6(address)) {
        return false;
    }
    return slash == text.size || isDecimalUpTo(text.from(slash + 1), v4 ? 32 : 128);
}

template <typename Unit>
bool isDomainName(Text<Unit> text) {
    if (text.size == 0 || text.size > 253) {
        return false;
    }
    std::size_t labelStart = 0;
    // Runs one step past the last character so that the end of the text closes the final label as
    // a dot would.
    for (std::size_t i = 0; i <= text.size; ++i) {
        if (i < text.size && text.at(i) != '.') {
            if (!isLetterOrDigit(text.at(i)) && text.at(i) != '-') {
                return false;
            }
            continue;
        }
        const std::size_t length = i - labelStart;
        // The zero length is tested first: the two reads after it need a label of at least one
        // character.
        if (length == 0 || length > 63 || text.at(labelStart) == '-' || text.at(i - 1) == '-') {
            return false;
        }
        labelStart = i + 1;
    }
    return true;
}

Text<char16_t> textOf(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

Text<char> textOf(std::string_view text) {
    return {text.data(), text.size()};
}

}  // namespace

bool isWhitelistAddressRange(QStringView text) {
    return isAddressRange(textOf(text));
}

bool isWhitelistAddressRange(std::string_view ascii) {
    return isAddressRange(textOf(ascii));
}

bool isWhitelistDomainName(QStringView text) {
    return isDomainName(textOf(text));
}

bool isWhitelistDomainName(std::string_view ascii) {
    return isDomainName(textOf(ascii));
}

std::optional<QString> usableWhitelistValue(WhitelistRuleType type, QStringView value) {
    const QStringView text = value.trimmed();
    if (type == WhitelistRuleType::cidr) {
        return isWhitelistAddressRange(text) ? std::optional(text.toString()) : std::nullopt;
    }
    if (isWhitelistDomainName(text)) {
        return text.toString();
    }
    // Only a name with other than ASCII has another form; Qt's IDNA gives its labels as "xn--".
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        return std::nullopt;
    }
    // toAce gives an empty result for a name it cannot convert, which the check below rejects;
    // "bücher.de" becomes "xn--bcher-kva.de". The length limits are applied again because the
    // encoded form can be longer.
    const QByteArray encoded = QUrl::toAce(text.toString());
    if (!isWhitelistDomainName(
            std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())))) {
        return std::nullopt;
    }
    return QString::fromLatin1(encoded);
}

}  // namespace tamrel
