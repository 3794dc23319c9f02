/*
 * Pins down which regions are reported as unusable and the exact sentence given for each. A
 * builder makes a region that differs from a usable one only in the arguments passed, the check
 * returns either no reason or a full message, and that result is compared whole. One test walks
 * the limits of address, port and security; the other covers how long or unprintable text is
 * quoted inside the message.
 */
#include "services/region_usability.h"

#include <gtest/gtest.h>

#include <optional>

namespace tamrel {
namespace {

// The fields not taken as parameters stay fixed, so a refusal can only come from the address, port
// or security given. The port is 64 bits wide, which lets a row hold -1 or 65536 without wrapping
// into the valid range.
VpnServerOption region(const QString& address, qint64 port, const QString& security,
                       const QString& label = QStringLiteral("Test North")) {
    VpnServerOption option;
    option.id = QStringLiteral("north");
    option.label = label;
    option.address = address;
    option.port = port;
    option.flow = QStringLiteral("xtls-rprx-vision");
    option.password = QStringLiteral("key");
    option.shortId = QStringLiteral("ab");
    option.serverName = QStringLiteral("sni.example");
    option.fingerprint = QStringLiteral("chrome");
    option.security = security;
    option.network = QStringLiteral("tcp");
    return option;
}

// The label is written out here, so this fits only regions built with the default one; a test that
// passes its own label must spell out the whole sentence.
QString refused(const QString& what) {
    return QStringLiteral("The region “Test North” cannot be used: ") + what +
           QStringLiteral(". Choose another region or ask your provider.");
}

// Each refused row spoils one field, so the table does not settle which reason wins when several
// apply. Address and security are judged after trimming: an address of blanks counts as missing,
// while case still matters for security.
TEST(RegionUsabilityTest, RefusesWhatTheTunnelCannotUse) {
    const QString reality = QStringLiteral("reality");
    const QString host = QStringLiteral("north.example");
    struct Row {
        const char* name;
        VpnServerOption region;
        // No value means the region is usable.
        std::optional<QString> reason;
    } rows[] = {
        {"usable", region(host, 443, reality), std::nullopt},
        {"lowest port", region(host, 1, reality), std::nullopt},
        {"highest port", region(host, 65535, reality), std::nullopt},
        {"port 0", region(host, 0, reality), refused("its server port 0 is not a valid port")},
        {"port 65536", region(host, 65536, reality),
         refused("its server port 65536 is not a valid port")},
        {"port -1", region(host, -1, reality), refused("its server port -1 is not a valid port")},
        {"no address", region("", 443, reality), refused("it has no server address")},
        {"blank address", region(" \t", 443, reality), refused("it has no server address")},
        // The configuration writes the address trimmed, as the service's reader gives it.
        {"blanks around", region(" a", 443, reality), std::nullopt},
        {"space inside", region("a b", 443, reality),
         refused("its server address “a b” holds spaces or control characters")},
        {"tab inside", region("a\tb", 443, reality),
         refused("its server address “a\uFFFDb” holds spaces or control characters")},
        {"control character", region(QStringLiteral(u"a\u0001b"), 443, reality),
         refused("its server address “a\uFFFDb” holds spaces or control characters")},
        {"line separator", region(QStringLiteral(u"a\u2028b"), 443, reality),
         refused("its server address “a\uFFFDb” holds spaces or control characters")},
        {"invisible format character", region(QStringLiteral(u"a\u200Bb"), 443, reality),
         refused("its server address “a\uFFFDb” holds spaces or control characters")},
        {"no protection", region(host, 443, "none"),
         refused("its connection security is “none”, but Tamrel can only use REALITY")},
        {"another transport's name", region(host, 443, "ws"),
         refused("its connection security is “ws”, but Tamrel can only use REALITY")},
        {"written in capitals", region(host, 443, "REALITY"),
         refused("its connection security is “REALITY”, but Tamrel can only use REALITY")},
        {"blanks around security", region(host, 443, " reality "), std::nullopt},
        // The service's reader refuses a region without one; made here, it would be written
        // empty, which Xray takes for no protection.
        {"no security", region(host, 443, ""),
         refused("it names no connection security, and Tamrel can only use REALITY")},
    };
    for (const Row& row : rows) {
        // An optional without a value never equals one with text, so a usable row fails on any
        // reason at all.
        EXPECT_EQ(regionUnusableReason(row.region), row.reason) << row.name;
    }
}

// Quoted text is cut after 40 characters and then gets an ellipsis. With 39 letters before it, the
// emoji is the 40th character but fills UTF-16 units 40 and 41, so a cut by units would halve it;
// only the z is dropped.
TEST(RegionUsabilityTest, QuotesTheServicesTextsOnOneLineAndCutShort) {
    const QString longName = QString(50, u'x');
    // The three characters of "a b" leave room for 37 of the 50 x.
    EXPECT_EQ(regionUnusableReason(region("a b" + longName, 443, "reality")),
              refused("its server address “a b" + QString(37, u'x') +
                      "…” holds spaces or control characters"));
    // A character outside the basic plane counts once and is never split.
    EXPECT_EQ(regionUnusableReason(
                  region("north.example", 443, QString(39, u'w') + QStringLiteral(u"\U0001F600z"))),
              refused("its connection security is “" + QString(39, u'w') +
                      QStringLiteral(u"\U0001F600…") + "”, but Tamrel can only use REALITY"));
    // The label's first nine characters, with the line break shown as U+FFFD, leave room for 31 x.
    // The %2 must come through literally, not be taken as a placeholder when the message is put
    // together.
    EXPECT_EQ(regionUnusableReason(region("north.example", 0, "reality", "North\n%2 " + longName)),
              "The region “North\uFFFD%2 " + QString(31, u'x') +
                  "…” cannot be used: its server port 0 is not a valid port. Choose another "
                  "region or ask your provider.");
}

}  // namespace
}  // namespace tamrel
