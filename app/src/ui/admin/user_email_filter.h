#pragma once

// Which accounts a filter selects: those whose e-mail contains the filter text, whatever the
// case. The white space around what was typed does not count, and an empty filter selects
// every account.

#include <QList>
#include <QString>

#include "models/account_session.h"

namespace tamrel::ui {

// What counts of a typed filter.
QString filterTextOf(const QString& typed);

// The accounts that `filter` (as filterTextOf gives it) selects, in list order.
QList<AccountUser> usersMatching(const QList<AccountUser>& users, const QString& filter);

}  // namespace tamrel::ui
