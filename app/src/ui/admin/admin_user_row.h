#pragma once

// One account on the users card: a glass panel with the pills for its state, role and
// ownership, its e-mail, its creation date, the same as facts, and the "Reset password" and
// "Disable"/"Enable" buttons. The list shows the accounts on screen in a few such rows and
// hands each row the next account as it scrolls, so a row draws from its inputs alone.

#include <QList>
#include <QPushButton>
#include <QString>
#include <functional>

#include "models/account_session.h"
#include "solvek_glass_panel.h"

class QLabel;

namespace tamrel {
class SolvekPill;
class SolvekFactPill;
}  // namespace tamrel

namespace tamrel::ui {

class EmailLine;

class AdminUserRow : public SolvekGlassPanel {
    Q_OBJECT
public:
    struct Inputs {
        AccountUser user{};
        bool ownAccount = false;
        bool busy = false;
        QString createdText{};
    };

    static constexpr qreal kRadius = 22;

    // Both actions are called with the user of the latest inputs.
    AdminUserRow(std::function<void(const AccountUser&)> toggle,
                 std::function<void(const AccountUser&)> reset, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const AccountUser& user() const { return user_; }

    // The pills' labels as shown, in order.
    QStringList pillLabels() const;
    // "label=value" for each fact pill, in order.
    QStringList facts() const;
    // The e-mail as given, and as drawn on its line (cut with "…" when the row is too narrow).
    QString emailText() const;
    QString shownEmail() const;
    QString createdLine() const;
    QPushButton* resetButton() const { return reset_; }
    QPushButton* toggleButton() const { return toggle_; }

private:
    std::function<void(const AccountUser&)> onToggle_;
    std::function<void(const AccountUser&)> onReset_;
    AccountUser user_;
    QWidget* pillRow_;
    QList<SolvekPill*> pills_;
    EmailLine* email_;
    QLabel* created_;
    QList<SolvekFactPill*> facts_;
    QWidget* factRow_;
    QPushButton* reset_;
    QPushButton* toggle_;
};

}  // namespace tamrel::ui
