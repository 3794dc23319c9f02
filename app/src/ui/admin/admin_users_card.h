#pragma once

// The users card of the administrators' users page: a "Users" pill with "Create user", a
// field that filters the accounts by e-mail as it is typed, then the accounts in a list that
// scrolls, or a note in their place: "No users loaded yet." when there are none, and "No
// account matches “…”." when the filter leaves none. Drawn from its inputs at every rebuild;
// the filter text is the card's own and stays through rebuilds. Every button calls an action
// of the page.

#include <QList>
#include <QPushButton>
#include <QString>
#include <functional>

#include "models/account_session.h"
#include "ui/admin/format_timestamp.h"
#include "ui/widgets/glass_panel.h"

class QLineEdit;

namespace tamrel {
class SolvekTextField;
}  // namespace tamrel

namespace tamrel::ui {

class AdminUserList;
class AdminUserRow;
class FilteredUsers;
class StatusNote;

class AdminUsersCard : public GlassPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> createUser;
        std::function<void(const AccountUser&)> toggleActive;
        std::function<void(const AccountUser&)> resetPassword;
    };

    struct Inputs {
        QList<AccountUser> users{};
        QString administratorEmail{};
        bool busy = false;
    };

    // The filter text shown in the note is cut to this many characters.
    static constexpr qsizetype kShownFilterLength = 40;

    explicit AdminUsersCard(Actions actions, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

    QPushButton* createButton() const { return create_; }
    SolvekTextField* filterField() const { return filter_; }
    QLineEdit* filterEdit() const;
    // Shown in place of the list while it has no account to show.
    StatusNote* emptyNote() const { return empty_; }
    AdminUserList* list() const { return list_; }
    // The rows that exist now, in list order.
    QList<AdminUserRow*> rows() const;
    // A filter of a long list is being matched: the list shows the last result meanwhile.
    bool isFiltering() const;

private:
    void showMatches();

    Actions actions_;
    QPushButton* create_;
    SolvekTextField* filter_;
    StatusNote* empty_;
    AdminUserList* list_;
    FilteredUsers* filtered_;
    // The filter the list was last given accounts for: another one starts it at its top.
    QString listedFilter_;
};

}  // namespace tamrel::ui
