#pragma once

// The administrators' users page: a full-window page laid over the main screen, which stays
// unchanged underneath and comes back when the page closes. A top bar ("Manage users", "Close",
// "Refresh") over the users card, whose list of accounts scrolls. The page owns no data: it
// reads the users and the busy flag through the functions it was given, and only when it
// rebuilds, which it does after each of its own actions has completed and when it is resized.
//
// The card stands kListPadding from the page's edges and is as tall as its content. A card too
// tall for the page runs on past its bottom edge, the way a long card runs on below a window,
// and its list scrolls; the card's head (the pill, "Create user" and the filter) stays in view.
//
// Pull to refresh: the toolkit's scroll area has no overscroll, so the page watches the card
// for a pull past the top of its list. Pressing on the card (not on a button or the filter)
// while the list is scrolled to the top and dragging down, or turning the wheel upward there in
// one quick series, pulls the indicator down; past kPullDistance a release (or the wheel
// reaching it) runs the refresh, and the spinner stays until the refresh has completed and the
// page has rebuilt.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "workbench/workbench_dialogs.h"

class QTimer;
class QToolButton;

namespace tamrel::ui {

class AdminUserList;
class AdminUsersCard;
class ProgressSpinner;

class AdminUsersPage : public QWidget {
    Q_OBJECT
public:
    // A pull this far (logical pixels) past the top of the list runs a refresh.
    static constexpr int kPullDistance = 80;
    // Upward wheel turns further apart than this (milliseconds) start a new pull.
    static constexpr int kWheelSeriesGap = 300;
    static constexpr int kListPadding = 20;

    // Covers `host` (following its size) and takes the focus; the first build reads the users
    // and busy functions.
    AdminUsersPage(AdminUsersPageInputs inputs, QWidget* host);
    // Also when the page goes with its host (the window closing), not by dismiss().
    ~AdminUsersPage() override;

    // Starts the action, waits for it, then rebuilds the page if it still exists. Catches
    // nothing: the workbench's operations report their own failures.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);

    // Reads the users and busy functions again and shows what they return.
    void rebuild();

    // Leaves the page: it hides at once, gives the focus back to where it was when the page
    // opened and deletes itself. Actions still running finish without it.
    void dismiss();

    QToolButton* closeButton() const { return close_; }
    QToolButton* refreshButton() const { return refresh_; }
    AdminUsersCard* card() const { return card_; }
    // The card's list of accounts.
    AdminUserList* list() const;
    // The spinner that comes down from under the top bar while the list is pulled, and turns
    // while the refresh runs.
    ProgressSpinner* refreshIndicator() const { return indicator_; }
    // A refresh started by pulling the list has not completed yet.
    bool isPullRefreshing() const { return pullRefreshing_; }

signals:
    void dismissed();

protected:
    // Escape clears the filter when it has the focus and holds a text; otherwise it leaves the
    // page.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the page's own controls only (the main screen under it is
    // covered): "Close", "Refresh", "Create user", the filter, then the rows' buttons in list
    // order, each row scrolled into view as its turn comes.
    bool focusNextPrevChild(bool next) override;

private:
    class CardColumnLayout;

    // Starts `run` of an action; nobody waits for it here.
    void start(std::function<QCoro::Task<>()> action);
    QCoro::Task<> pullRefresh();
    bool listAtTop() const;
    void setPull(qreal distance);
    bool handlePullEvent(QEvent* event);
    void focusChanged(QWidget* old, QWidget* now);
    // Gives the focus back to the control that had it last, if it can take it now.
    void restoreFocus();
    // A widget of the host that lies under this page.
    bool isCovered(QWidget* widget) const;
    void placeIndicator();

    AdminUsersPageInputs inputs_;
    QPointer<QWidget> host_;
    QPointer<QWidget> focusBefore_;
    QPointer<QWidget> lastFocus_;
    // When lastFocus_ was a row's button: whose, and which (rows change accounts as the list
    // scrolls or changes, so the focus goes back to the account's button, not to the widget).
    qint64 lastFocusAccount_ = -1;
    bool lastFocusOnToggle_ = false;
    QToolButton* close_;
    QToolButton* refresh_;
    AdminUsersCard* card_;
    // Below the top bar: where the card stands.
    QWidget* cardArea_;
    ProgressSpinner* indicator_;
    QTimer* wheelRetract_;

    bool dismissed_ = false;
    bool pullRefreshing_ = false;
    // A press on the list at its top: the drag from there may pull.
    bool dragArmed_ = false;
    qreal dragStartY_ = 0;
    qreal pulled_ = 0;
    qreal wheelPulled_ = 0;
    quint64 lastWheelTime_ = 0;
};

}  // namespace tamrel::ui
