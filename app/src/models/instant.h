#pragma once

// Points in time as the application stores them: UTC, microsecond precision, read from and
// written as ISO 8601 text.

#include <QString>
#include <chrono>

namespace tamrel {

using Instant = std::chrono::sys_time<std::chrono::microseconds>;

struct ParsedDateTime {
    Instant instant;  // UTC
    // True when the text carried "Z" or a numeric offset; false when it named no zone and was
    // read as local wall-clock time.
    bool hadZoneDesignator = false;

    bool operator==(const ParsedDateTime&) const = default;
};

// Reads "YYYY-MM-DD" or "YYYYMMDD" (year also as "+YYYYYY"/"-YYYYYY"), optionally followed by
// "T", "t" or a space and "HH[:MM[:SS[.fraction]]]" (or the basic "HHMM[SS]"), then optionally
// "Z" or an offset "+HH[[:]MM]". Fraction digits past the sixth are dropped. The text is not
// trimmed. Throws FormatException for anything else or for out-of-range fields.
ParsedDateTime parseIso8601(const QString& text);
Instant parseIso8601Instant(const QString& text);

// "2026-03-04T05:06:07.123Z"; six fraction digits when the instant is not a whole millisecond.
// Years outside 0..9999 are written with a sign and six digits.
QString formatIso8601Utc(Instant instant);
// The same layout in the process's local time zone, without a zone designator.
QString formatIso8601Local(Instant instant);
// Writes a date-time in the zone it was read in: UTC with "Z", or local without a designator.
QString formatIso8601(const ParsedDateTime& dateTime);

}  // namespace tamrel
