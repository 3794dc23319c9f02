/*
 * Turns an instant into a local calendar date by way of whole milliseconds since the epoch.
 */
#include "ui/admin/format_timestamp.h"

#include <QDateTime>

namespace tamrel::ui {

QString formatTimestamp(Instant instant) {
    // floor rounds toward the past: half a millisecond before the epoch becomes -1, not 0, and so
    // stays on the earlier day.
    const auto millis =
        std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    const QDate date = QDateTime::fromMSecsSinceEpoch(millis).date();
    const auto twoDigits = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) +
           QLatin1Char('-') + twoDigits(date.day());
}

}  // namespace tamrel::ui
