/*
 * Narrows a list of accounts by one pass over their e-mails.
 */
#include "ui/admin/user_email_filter.h"

namespace tamrel::ui {

QString filterTextOf(const QString& typed) {
    return typed.trimmed();
}

QList<AccountUser> usersMatching(const QList<AccountUser>& users, const QString& filter) {
    // Hands back the list with its items still shared, where the loop would build a second list
    // with the same accounts.
    if (filter.isEmpty()) {
        return users;
    }
    QList<AccountUser> matching;
    for (const AccountUser& user : users) {
        if (user.email.contains(filter, Qt::CaseInsensitive)) {
            matching.append(user);
        }
    }
    return matching;
}

}  // namespace tamrel::ui
