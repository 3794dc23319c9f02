#pragma once

// The users card of the administrators' users page: a "Users" pill with "Create user", then
// either "No users loaded yet." or one row per account with its pills, e-mail, creation date,
// facts and the "Reset password" and "Disable"/"Enable" buttons. Both are drawn from their
// inputs at every rebuild and keep nothing else; every button calls an action of the page.

#include <QList>
#include <QPushButton>
#include <QString>
#include <functional>

#include "models/account_session.h"
#include "models/instant.h"
#include "solvek_glass_panel.h"
#include "ui/widgets/glass_panel.h"

class QLabel;

namespace tamrel {
class SolvekPill;
class SolvekFactPill;
}  // namespace tamrel

namespace tamrel::ui {

class StatusNote;
class WrappingText;

// The calendar date of the instant in the local time zone: the year unpadded, then the month
// and the day with two digits each, as in 2024-03-07.
QString formatTimestamp(Instant instant);

class AdminUserRow : public SolvekGlassPanel {
    Q_OBJECT
public:
    struct Inputs {
        AccountUser user{};
        bool ownAccount = false;
        bool busy = false;
        QString createdText{};
    };

    // Both actions are called with the user of the latest inputs.
    AdminUserRow(std::function<void(const AccountUser&)> toggle,
                 std::function<void(const AccountUser&)> reset, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const AccountUser& user() const { return user_; }

    // The pills' labels as shown, in order.
    QStringList pillLabels() const;
    // "label=value" for each fact pill, in order.
    QStringList facts() const;
    QString emailText() const;
    QString createdLine() const;
    QPushButton* resetButton() const { return reset_; }
    QPushButton* toggleButton() const { return toggle_; }

private:
    std::function<void(const AccountUser&)> onToggle_;
    std::function<void(const AccountUser&)> onReset_;
    AccountUser user_;
    QWidget* pillRow_;
    QList<SolvekPill*> pills_;
    WrappingText* email_;
    QLabel* created_;
    QList<SolvekFactPill*> facts_;
    QWidget* factRow_;
    QPushButton* reset_;
    QPushButton* toggle_;
};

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

    // Gap between two rows.
    static constexpr int kRowGap = 12;

    explicit AdminUsersCard(Actions actions, QWidget* parent = nullptr);

    // Rows are reused in list order, so a control that has the focus keeps it across rebuilds.
    void setInputs(const Inputs& inputs);

    QPushButton* createButton() const { return create_; }
    // Shown only while the list is empty.
    StatusNote* emptyNote() const { return empty_; }
    // The rows shown, in list order.
    QList<AdminUserRow*> rows() const { return rows_; }

private:
    Actions actions_;
    QPushButton* create_;
    StatusNote* empty_;
    QWidget* rowColumn_;
    QList<AdminUserRow*> rows_;
};

}  // namespace tamrel::ui
