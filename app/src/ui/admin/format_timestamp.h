#pragma once

// How the users card writes an account's creation time.

#include <QString>

#include "models/instant.h"

namespace tamrel::ui {

// The calendar date of the instant in the local time zone: the year unpadded, then the month
// and the day with two digits each, as in 2024-03-07.
QString formatTimestamp(Instant instant);

}  // namespace tamrel::ui
