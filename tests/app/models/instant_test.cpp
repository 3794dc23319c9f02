/*
 * Turns ISO 8601 text into microsecond instants and back, driven by tables that pair a text with
 * its expected value. The expected instants are built by at() from calendar dates and compared
 * through micros(), so a failed row prints two plain counts. The UTC tables do not depend on the
 * machine's zone, while the local-time tests share a fixture that sets TZ before each test and
 * restores it after. Parsing also reports whether the text named a zone, and both answers are
 * checked.
 */
#include "models/instant.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>

#include "foundation/errors.h"

namespace tamrel {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Expected values come from std::chrono's calendar, not from the code under test.
Instant at(year_month_day date, microseconds timeOfDay = 0us) {
    // sys_days counts whole days from 1970-01-01 in UTC, so the sum is a UTC instant whatever TZ
    // says.
    return sys_days{date} + timeOfDay;
}

// The two ends of a signed 64-bit microsecond count, roughly 292,000 years either side of 1970.
// The tables pair them with their exact texts, so an overflow in the conversion shows up there.
constexpr Instant kMin = Instant{microseconds{std::numeric_limits<std::int64_t>::min()}};
constexpr Instant kMax = Instant{microseconds{std::numeric_limits<std::int64_t>::max()}};

// Instants compare as their microsecond counts, which GoogleTest can print.
std::int64_t micros(Instant instant) {
    return instant.time_since_epoch().count();
}

struct ParseCase {
    const char* text;
    Instant expected;
};

struct FormatCase {
    Instant instant;
    const char* text;
};

TEST(Iso8601Parse, AcceptsZonedForms) {
    // An offset is subtracted to reach UTC: 05:06:07+02:00 is 03:06:07, and 01:00+03:00 falls on
    // the previous day. Date and time may each be written with or without separators,
    // independently of the other. Years outside four digits need a sign and six digits.
    const ParseCase cases[] = {
        {"2026-03-04T05:06:07.123Z", at(2026y / March / 4, 5h + 6min + 7s + 123ms)},
        {"2026-03-04t05:06:07z", at(2026y / March / 4, 5h + 6min + 7s)},
        {"2026-03-04 05:06:07Z", at(2026y / March / 4, 5h + 6min + 7s)},
        {"20260304T050607Z", at(2026y / March / 4, 5h + 6min + 7s)},
        {"20260304T05:06Z", at(2026y / March / 4, 5h + 6min)},
        {"2026-03-04T0506Z", at(2026y / March / 4, 5h + 6min)},
        {"2026-03-04T05Z", at(2026y / March / 4, 5h)},
        {"2026-03-04T05:06:07,5Z", at(2026y / March / 4, 5h + 6min + 7s + 500ms)},
        {"2026-03-04T05:06:07.000001Z", at(2026y / March / 4, 5h + 6min + 7s + 1us)},
        // Digits past the sixth are dropped, not rounded.
        {"2026-03-04T05:06:07.1234569999Z", at(2026y / March / 4, 5h + 6min + 7s + 123456us)},
        {"2026-03-04T05:06:07+02:00", at(2026y / March / 4, 3h + 6min + 7s)},
        {"2026-03-04T05:06:07+0230", at(2026y / March / 4, 2h + 36min + 7s)},
        {"2026-03-04T05:06:07-05", at(2026y / March / 4, 10h + 6min + 7s)},
        {"2026-03-04T05:06:07-00:00", at(2026y / March / 4, 5h + 6min + 7s)},
        {"2026-03-04T01:00:00+03:00", at(2026y / March / 3, 22h)},
        {"2026-12-31T23:30:00-01:00", at(2027y / January / 1, 30min)},
        {"2024-02-29T00:00Z", at(2024y / February / 29)},
        {"2000-02-29T00:00Z", at(2000y / February / 29)},
        {"1969-12-31T23:59:59.999999Z", Instant{-1us}},
        {"+002026-03-04T05:06:07Z", at(2026y / March / 4, 5h + 6min + 7s)},
        {"+0020260304T05Z", at(2026y / March / 4, 5h)},
        {"+010000-01-01T00:00Z", at(year{10000} / January / 1)},
        {"0000-01-01T00:00Z", at(year{0} / January / 1)},
        {"-000001-12-31T23:00Z", at(year{-1} / December / 31, 23h)},
        {"+294247-01-10T04:00:54.775807Z", kMax},
        {"-290308-12-21T19:59:05.224192Z", kMin},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const ParsedDateTime parsed = parseIso8601(QString::fromUtf8(text));
        EXPECT_EQ(micros(parsed.instant), micros(expected));
        // Every row names a zone; -00:00 counts as one too, though it shifts nothing.
        EXPECT_TRUE(parsed.hadZoneDesignator);
    }
}

TEST(Iso8601Parse, RejectsMalformedAndOutOfRangeText) {
    // Separators must be used consistently within the date and within the time, a fraction may
    // only follow seconds, and a zone needs a time before it. 1900-02-29 fails because a century
    // year is a leap year only when divisible by 400, which is why 2000-02-29 is accepted above.
    // Hour 24 and second 60 are refused.
    const char* const cases[] = {
        "",
        "garbage",
        " 2026-03-04T05:06:07Z",  // not trimmed
        "2026-03-04T05:06:07Z ",
        "2026-03-04T05:06:07ZZ",
        "2026-3-4",
        "26-03-04",
        "2026-0304",
        "202603-04",
        "+2026-03-04",
        "٢٠٢٦-03-04",  // digits of another script
        "2026-13-01",
        "2026-00-10",
        "2026-03-00",
        "2026-04-31",
        "2026-02-30",
        "2025-02-29",
        "1900-02-29",
        "2026-03-04T",
        "2026-03-04x05:06",
        "2026-03-04  05:06",
        "2026-03-04T5:06",
        "2026-03-04T05:0607",
        "2026-03-04T24:00",
        "2026-03-04T23:60",
        "2026-03-04T23:59:60",
        "2026-03-04T05:06:07.Z",
        "2026-03-04T05:06.5Z",
        "2026-03-04Z",
        "2026-03-04T05:06:07 Z",
        "2026-03-04T05:06:07+5",
        "2026-03-04T05:06:07+05:",
        "2026-03-04T05:06:07+24:00",
        "2026-03-04T05:06:07+05:60",
        "+294247-01-10T04:00:54.775808Z",  // one past the largest Instant
        "-290308-12-21T19:59:05.224191Z",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const QString input = QString::fromUtf8(text);
        try {
            parseIso8601(input);
            // ADD_FAILURE records the failure without throwing or returning, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& e) {
            // The message quotes the input unchanged, including its spaces and non-Latin digits;
            // empty text gives a pair of quotes with nothing between them.
            EXPECT_EQ(e.message().toStdString(),
                      (QStringLiteral("Invalid date-time \"") + input + QStringLiteral("\"."))
                          .toStdString());
        }
    }
}

// Each row is checked both ways, so it is also a round trip.
TEST(Iso8601FormatUtc, WritesMillisecondsOrMicrosecondsAndReadsBack) {
    // The fraction has three digits when the microseconds are whole milliseconds and six
    // otherwise: 10ms gives .010, 5us gives .000005. Instants before 1970 must round down to the
    // earlier day, so -1us is the last microsecond of 1969-12-31 and not a negative time of day.
    const FormatCase cases[] = {
        {at(2026y / March / 4, 5h + 6min + 7s + 123ms), "2026-03-04T05:06:07.123Z"},
        {at(2026y / March / 4, 5h + 6min + 7s), "2026-03-04T05:06:07.000Z"},
        {at(2026y / March / 4, 10ms), "2026-03-04T00:00:00.010Z"},
        {at(2026y / March / 4, 123456us), "2026-03-04T00:00:00.123456Z"},
        {at(2026y / March / 4, 5us), "2026-03-04T00:00:00.000005Z"},
        {Instant{-1us}, "1969-12-31T23:59:59.999999Z"},
        {at(1900y / January / 1), "1900-01-01T00:00:00.000Z"},
        {at(year{10000} / January / 1) - 1us, "9999-12-31T23:59:59.999999Z"},
        {at(year{10000} / January / 1), "+010000-01-01T00:00:00.000Z"},
        {at(year{0} / January / 1), "0000-01-01T00:00:00.000Z"},
        {at(year{0} / January / 1) - 1ms, "-000001-12-31T23:59:59.999Z"},
        {kMax, "+294247-01-10T04:00:54.775807Z"},
        {kMin, "-290308-12-21T19:59:05.224192Z"},
    };
    for (const auto& [instant, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatIso8601Utc(instant).toStdString(), text);
        EXPECT_EQ(micros(parseIso8601Instant(QString::fromUtf8(text))), micros(instant));
    }
}

// Runs under a fixed rule-based zone (US Eastern: UTC-5, UTC-4 in summer), independent of the
// machine's zone database, and puts the previous TZ back afterwards.
class Iso8601LocalTime : public ::testing::Test {
protected:
    void SetUp() override {
        // Presence is stored apart from the value because qgetenv returns an empty array both for
        // an unset variable and for an empty one.
        hadTz_ = qEnvironmentVariableIsSet("TZ");
        previousTz_ = qgetenv("TZ");
        // The rule starts summer time on the second Sunday of March and ends it on the first
        // Sunday of November, which makes 2026-03-08 the night with the missing hour.
        qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");
        // The C library keeps its own copy of the zone, so each change of TZ is followed by
        // tzset() to make it take hold.
        tzset();
    }

    void TearDown() override {
        if (hadTz_) {
            qputenv("TZ", previousTz_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadTz_ = false;
    QByteArray previousTz_;
};

TEST_F(Iso8601LocalTime, TextWithoutZoneIsLocalWallClock) {
    // Noon is 17:00 UTC in January and 16:00 UTC in July. A date alone means local midnight, hence
    // 05:00 UTC.
    const ParseCase cases[] = {
        {"2026-01-15T12:00:00", at(2026y / January / 15, 17h)},
        {"2026-07-15T12:00:00.123456", at(2026y / July / 15, 16h + 123456us)},
        {"20260115T1200", at(2026y / January / 15, 17h)},
        {"2026-01-15", at(2026y / January / 15, 5h)},
        // 02:30 does not exist that night; it reads as 03:30 daylight time.
        {"2026-03-08T02:30:00", at(2026y / March / 8, 7h + 30min)},
        {"-000001-01-15T00:00:00", at(year{-1} / January / 15, 5h)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const ParsedDateTime parsed = parseIso8601(QString::fromUtf8(text));
        EXPECT_EQ(micros(parsed.instant), micros(expected));
        EXPECT_FALSE(parsed.hadZoneDesignator);
    }

    // A zone in the text wins over the local one: this noon stays 12:00 UTC, where the same text
    // without Z gives 17:00.
    const ParsedDateTime zoned = parseIso8601(QStringLiteral("2026-01-15T12:00:00Z"));
    EXPECT_EQ(micros(zoned.instant), micros(at(2026y / January / 15, 12h)));
    EXPECT_TRUE(zoned.hadZoneDesignator);
}

TEST_F(Iso8601LocalTime, FormatsLocalWallClockWithoutDesignator) {
    // The epoch falls on the evening before, 19:00 at UTC-5. The text carries no offset, so
    // reading it back gives the same instant only under the same zone.
    const FormatCase cases[] = {
        {at(2026y / January / 15, 17h), "2026-01-15T12:00:00.000"},
        {at(2026y / July / 15, 16h + 123456us), "2026-07-15T12:00:00.123456"},
        {Instant{0us}, "1969-12-31T19:00:00.000"},
        {Instant{-1us}, "1969-12-31T18:59:59.999999"},
    };
    for (const auto& [instant, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatIso8601Local(instant).toStdString(), text);
    }
}

}  // namespace
}  // namespace tamrel
