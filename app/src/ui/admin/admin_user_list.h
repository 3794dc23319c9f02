#pragma once

// The accounts of the users card, as a list that scrolls. Only the rows on screen, and a
// screen's height of them above and below, exist as widgets: as the list scrolls, a row that
// leaves that band takes an account coming into it. A row keeps its account while it stays in
// the band, and the row holding the keyboard focus keeps it however far the list scrolls. All
// rows are as high as the tallest a row gets at the list's width, so the place of every account
// is known without laying them all out.

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <functional>
#include <map>

#include "models/account_session.h"

namespace tamrel::ui {

class AdminUserRow;

class AdminUserList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const AccountUser&)> toggleActive;
        std::function<void(const AccountUser&)> resetPassword;
    };

    // Gap between two rows.
    static constexpr int kRowGap = 12;

    explicit AdminUserList(Actions actions, QWidget* parent = nullptr);

    // Shows these accounts, in order. With `keepPlace` the account at the top of the view stays
    // where it is when it is still listed (else the view keeps its offset), and the focus stays
    // with its account; otherwise the list starts again at its top.
    void setUsers(const QList<AccountUser>& users, bool keepPlace);
    void setAdministratorEmail(const QString& email);
    void setBusy(bool busy);
    // Room after the last row that the list scrolls into: whatever of the list lies out of
    // sight below, and some air.
    void setTrailingSpace(int space);

    qsizetype shownCount() const { return users_.size(); }
    const QList<AccountUser>& users() const { return users_; }
    // The rows that exist now and show an account, in list order.
    QList<AdminUserRow*> rows() const;
    // The row of the account at `index`, made if needed and scrolled wholly into view; none
    // when there is no such account.
    AdminUserRow* revealRow(qsizetype index);
    // Which account a row shows; -1 when it shows none.
    qsizetype indexOfRow(const AdminUserRow* row) const;
    int rowHeight() const { return rowHeight_; }

    // The keyboard's Tab through the rows: from a row's button to the next (or previous)
    // one, into the neighbouring row when it was the row's last (or first). False when there is
    // none that way that takes the focus.
    bool moveFocus(const QWidget* from, bool forward);
    // Into the list from outside: the first button of the first row, or the last of the last.
    bool enterFocus(bool forward);
    // To the "Reset password" (or the "Disable"/"Enable") button of an account, scrolled into
    // view; false when the account is not listed or the button takes no focus now.
    bool focusAccount(qint64 id, bool toggle);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class RowButton { reset, toggle };

    struct Slot {
        AdminUserRow* row = nullptr;
        // The inputs the row was filled with (see version_).
        quint64 version = 0;
    };

    // Binds, fills and places the rows of the band and lets the others go.
    void relayout();
    void relayOnce();
    void updateScrollRange();
    // The row height for a row `width` wide.
    int rowHeightFor(int width) const;
    int pitch() const { return rowHeight_ + kRowGap; }
    AdminUserRow* takeRow();
    // Hides the row and keeps it for later; returns the slot after it.
    std::map<qsizetype, Slot>::iterator release(std::map<qsizetype, Slot>::iterator slot);
    void fill(Slot& slot, qsizetype index);
    // Scrolls the row of the account at `index` into view and gives one of its buttons the
    // focus; false when it cannot take it.
    bool focusRow(qsizetype index, RowButton button, Qt::FocusReason reason);
    // The account whose row holds the keyboard focus; -1 when none does.
    qsizetype focusedIndex() const;
    void refill();

    Actions actions_;
    QList<AccountUser> users_;
    QString administratorEmail_;
    bool busy_ = false;
    int trailingSpace_ = 0;
    int rowHeight_ = 0;
    // The viewport width rowHeight_ is for.
    int laidWidth_ = -1;
    bool relaying_ = false;
    bool relayAgain_ = false;
    // Rows showing an account, by the account's index.
    std::map<qsizetype, Slot> bound_;
    // Rows not in use, hidden.
    QList<AdminUserRow*> spare_;
    // Counts changes of what the rows show: a row filled for an older count is filled again.
    quint64 version_ = 1;
    // A row that is never shown, filled with the widest texts a row can have, to measure with.
    AdminUserRow* measure_;
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

}  // namespace tamrel::ui
