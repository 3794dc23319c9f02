#include "models/instant.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/errors.h"

namespace tamrel {
namespace {

using std::int64_t;

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
constexpr int kFractionDigitsKept = 6;

// Division and remainder rounding toward negative infinity, so instants before 1970 split into
// a day and a non-negative time of day. The divisor is always positive.
int64_t floorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

int64_t floorMod(int64_t value, int64_t divisor) {
    const int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Calendar arithmetic in the proleptic Gregorian calendar, counting days from 1970-01-01.
// std::chrono::year stops at ±32767, well short of the years an Instant can hold, so the
// conversion is done here with 400-year eras (146097 days each) starting on March 1st, which
// puts the leap day at the end of the year.
int64_t daysFromCivil(int64_t year, int month, int day) {
    const int64_t marchBasedYear = month <= 2 ? year - 1 : year;
    const int64_t era = floorDiv(marchBasedYear, 400);
    const int64_t yearOfEra = marchBasedYear - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;  // 719468: days from 0000-03-01 to 1970-01-01
}

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

CivilDate civilFromDays(int64_t days) {
    const int64_t shifted = days + 719'468;
    const int64_t era = floorDiv(shifted, 146'097);
    const int64_t dayOfEra = shifted - era * 146'097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month =
        static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {era * 400 + yearOfEra + (month <= 2 ? 1 : 0), month, day};
}

int daysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

struct WallClock {
    int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t micros = 0;
};

int64_t secondsAsIfUtc(const WallClock& fields) {
    return daysFromCivil(fields.year, fields.month, fields.day) * kSecondsPerDay +
           fields.hour * 3600 + fields.minute * 60 + fields.second;
}

// Empty when the value lies beyond what an Instant can hold.
std::optional<Instant> instantFrom(int64_t seconds, int64_t micros) {
    // Borrow a second first, so the minimum Instant does not overflow on the way to it.
    if (seconds < 0 && micros > 0) {
        seconds += 1;
        micros -= kMicrosPerSecond;
    }
    int64_t total = 0;
    if (__builtin_mul_overflow(seconds, kMicrosPerSecond, &total) ||
        __builtin_add_overflow(total, micros, &total)) {
        return std::nullopt;
    }
    return Instant{std::chrono::microseconds{total}};
}

// Read through QDateTime rather than cached, so a changed TZ variable takes effect.
int localOffsetAt(int64_t utcSeconds) {
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

int64_t localToUtcSeconds(const WallClock& fields) {
    // QDate has no year 0: its year -1 is the one before year 1.
    const int qtYear = static_cast<int>(fields.year <= 0 ? fields.year - 1 : fields.year);
    const QDateTime local(QDate(qtYear, fields.month, fields.day),
                          QTime(fields.hour, fields.minute, fields.second), Qt::LocalTime);
    if (local.isValid()) {
        return local.toSecsSinceEpoch();
    }
    // The time falls in a gap where the clocks jumped forward. Read it with the offset from
    // before the jump (the smaller of the two around it), which moves it forward by the gap.
    const int64_t naive = secondsAsIfUtc(fields);
    const int guess = localOffsetAt(naive);
    const int other = localOffsetAt(naive - guess);
    return naive - std::min(guess, other);
}

class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    [[noreturn]] void fail() const {
        //: %1 is the text that is not a date and time.
        throw FormatException(
            QCoreApplication::translate("Instant", "Invalid date-time \"%1\".").arg(text_));
    }

    bool atEnd() const { return pos_ == text_.size(); }

    // Only ASCII digits: QChar::isDigit() would also take other scripts' digits.
    bool atDigit() const { return !atEnd() && text_.at(pos_) >= u'0' && text_.at(pos_) <= u'9'; }

    bool take(char16_t c) {
        if (atEnd() || text_.at(pos_) != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    void expect(char16_t c) {
        if (!take(c)) {
            fail();
        }
    }

    // +1 or -1 for a sign taken, 0 when there is none.
    int takeSign() { return take(u'+') ? 1 : take(u'-') ? -1 : 0; }

    int digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            value = value * 10 + nextDigit();
        }
        return value;
    }

    // One or more digits after the decimal sign, as microseconds; digits past the sixth are
    // dropped rather than rounded, so the result never moves into the next second.
    int64_t fraction() {
        if (!atDigit()) {
            fail();
        }
        int64_t micros = 0;
        int kept = 0;
        while (atDigit()) {
            const int digit = nextDigit();
            if (kept < kFractionDigitsKept) {
                micros = micros * 10 + digit;
                ++kept;
            }
        }
        for (; kept < kFractionDigitsKept; ++kept) {
            micros *= 10;
        }
        return micros;
    }

private:
    int nextDigit() {
        if (!atDigit()) {
            fail();
        }
        return text_.at(pos_++).unicode() - u'0';
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

QString formatWallClock(int64_t seconds, int64_t micros, const char* designator) {
    const CivilDate date = civilFromDays(floorDiv(seconds, kSecondsPerDay));
    const int secondOfDay = static_cast<int>(floorMod(seconds, kSecondsPerDay));
    const auto year = static_cast<long long>(date.year);
    const QString yearText = year >= 0 && year <= 9999 ? QString::asprintf("%04lld", year)
                                                       : QString::asprintf("%+07lld", year);
    const bool wholeMillis = micros % 1000 == 0;
    return yearText + QString::asprintf(
                          "-%02d-%02dT%02d:%02d:%02d.%0*lld%s", date.month, date.day,
                          secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60,
                          wholeMillis ? 3 : 6,
                          static_cast<long long>(wholeMillis ? micros / 1000 : micros), designator);
}

}  // namespace

ParsedDateTime parseIso8601(const QString& text) {
    Scanner in(text);
    WallClock fields;

    // Six digits after a sign, four without one.
    const int yearSign = in.takeSign();
    fields.year = yearSign == 0 ? in.digits(4) : yearSign * in.digits(6);
    const bool extendedDate = in.take(u'-');
    fields.month = in.digits(2);
    if (extendedDate) {
        in.expect(u'-');
    }
    fields.day = in.digits(2);

    bool zoned = false;
    int offsetSeconds = 0;
    if (!in.atEnd()) {
        if (!in.take(u'T') && !in.take(u't') && !in.take(u' ')) {
            in.fail();
        }
        fields.hour = in.digits(2);
        bool hasSeconds = false;
        if (in.take(u':')) {
            fields.minute = in.digits(2);
            if (in.take(u':')) {
                fields.second = in.digits(2);
                hasSeconds = true;
            }
        } else if (in.atDigit()) {
            fields.minute = in.digits(2);
            if (in.atDigit()) {
                fields.second = in.digits(2);
                hasSeconds = true;
            }
        }
        // A fraction of an hour or minute would need a different reading; none is sent.
        if (hasSeconds && (in.take(u'.') || in.take(u','))) {
            fields.micros = in.fraction();
        }

        if (in.take(u'Z') || in.take(u'z')) {
            zoned = true;
        } else if (const int offsetSign = in.takeSign(); offsetSign != 0) {
            const int offsetHours = in.digits(2);
            int offsetMinutes = 0;
            if (in.take(u':') || in.atDigit()) {
                offsetMinutes = in.digits(2);
            }
            if (offsetHours > 23 || offsetMinutes > 59) {
                in.fail();
            }
            offsetSeconds = offsetSign * (offsetHours * 3600 + offsetMinutes * 60);
            zoned = true;
        }
    }
    if (!in.atEnd()) {
        in.fail();
    }

    if (fields.month < 1 || fields.month > 12 || fields.day < 1 ||
        fields.day > daysInMonth(fields.year, fields.month) || fields.hour > 23 ||
        fields.minute > 59 || fields.second > 59) {
        in.fail();
    }

    const int64_t utcSeconds =
        zoned ? secondsAsIfUtc(fields) - offsetSeconds : localToUtcSeconds(fields);
    const std::optional<Instant> instant = instantFrom(utcSeconds, fields.micros);
    if (!instant) {
        in.fail();
    }
    return {*instant, zoned};
}

Instant parseIso8601Instant(const QString& text) {
    return parseIso8601(text).instant;
}

QString formatIso8601Utc(Instant instant) {
    const int64_t total = instant.time_since_epoch().count();
    return formatWallClock(floorDiv(total, kMicrosPerSecond), floorMod(total, kMicrosPerSecond),
                           "Z");
}

QString formatIso8601Local(Instant instant) {
    const int64_t total = instant.time_since_epoch().count();
    const int64_t utcSeconds = floorDiv(total, kMicrosPerSecond);
    return formatWallClock(utcSeconds + localOffsetAt(utcSeconds),
                           floorMod(total, kMicrosPerSecond), "");
}

QString formatIso8601(const ParsedDateTime& dateTime) {
    return dateTime.hadZoneDesignator ? formatIso8601Utc(dateTime.instant)
                                      : formatIso8601Local(dateTime.instant);
}

}  // namespace tamrel
