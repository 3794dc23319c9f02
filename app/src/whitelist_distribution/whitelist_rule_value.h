#pragma once

// What a whitelist rule's value must be for the tunnel to use it. One value Xray cannot read
// makes it refuse the whole configuration, so values of any other form are dropped rather than
// passed on.
//
//   "cidr":             an IPv4 or IPv6 address, alone or with a prefix length of its family
//                       (0 to 32, 0 to 128): "192.0.2.1", "10.0.0.0/8", "2001:db8::/32". IPv4 in
//                       dotted decimal, IPv6 in any of its text forms (an IPv4 tail included),
//                       numbers without leading zeros, no zone.
//   "domain", "suffix": a domain name of LDH labels: 1 to 63 ASCII letters, digits or hyphens
//                       each, neither first nor last a hyphen, at most 253 characters in all and
//                       no empty label (so no dot first or last). A name written with other
//                       characters is taken in its IDNA (ACE, "xn--") form when it has one.
//
// White space around a value is not part of it. ASCII names keep their letters' case.

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

#include "whitelist_distribution/whitelist_models.h"

namespace tamrel {

// Whether the text, exactly as it is, is an address or range of the "cidr" form. The quick
// checks for the bulk of a whitelist: no copy, no trimming, no conversion.
bool isWhitelistAddressRange(QStringView text);
bool isWhitelistAddressRange(std::string_view ascii);

// Whether the text, exactly as it is, is a domain name of the "domain" form, already in ASCII.
bool isWhitelistDomainName(QStringView text);
bool isWhitelistDomainName(std::string_view ascii);

// The value of a rule of `type` as the tunnel uses it: trimmed, a name in its ASCII form. Nothing
// when it has no usable form.
std::optional<QString> usableWhitelistValue(WhitelistRuleType type, QStringView value);

}  // namespace tamrel
