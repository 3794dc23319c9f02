#include "ui/admin/admin_user_list.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "ui/admin/admin_user_row.h"
#include "ui/admin/format_timestamp.h"

namespace tamrel::ui {

namespace {

// A wheel notch scrolls three of these.
constexpr int kScrollStep = 24;
// The most the list asks for as its natural height: a list that tall scrolls anyway.
constexpr qint64 kTallestNatural = 1 << 20;

// The account with the widest texts a row shows: "Disabled"/"Active", "Admin" and "This
// account" as pills and facts.
AccountUser widestAccount(bool active) {
    AccountUser user;
    user.role = QStringLiteral("admin");
    user.isActive = active;
    return user;
}

bool takesFocus(const QWidget* widget) {
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

AdminUserList::AdminUserList(Actions actions, QWidget* parent)
    : QAbstractScrollArea(parent),
      actions_(std::move(actions)),
      measure_(new AdminUserRow({}, {}, this)) {
    setObjectName(QStringLiteral("adminUserList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // See-through: the card's glass shows between the rows and through them.
    for (QWidget* layer : {static_cast<QWidget*>(this), viewport()}) {
        layer->setAutoFillBackground(false);
        layer->setAttribute(Qt::WA_NoSystemBackground);
    }
    // A scroll area's viewport takes the role of an input's base, whose text colour the rows'
    // labels would then take instead of the one they set.
    viewport()->setBackgroundRole(QPalette::Window);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    verticalScrollBar()->setSingleStep(kScrollStep);
    measure_->setObjectName(QStringLiteral("adminUserRowMeasure"));
    measure_->hide();
}

void AdminUserList::setUsers(const QList<AccountUser>& users, bool keepPlace) {
    const auto indexOfId = [&users](qint64 id) -> qsizetype {
        for (qsizetype i = 0; i < users.size(); ++i) {
            if (users[i].id == id) {
                return i;
            }
        }
        return -1;
    };
    // Where the view stands and where the focus is, by account.
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    qint64 anchorId = -1;
    qint64 anchorOffset = 0;
    if (keepPlace && rowHeight_ > 0 && !users_.isEmpty()) {
        const qsizetype anchor = std::min<qsizetype>(users_.size() - 1, top / pitch());
        anchorId = users_[anchor].id;
        anchorOffset = top - static_cast<qint64>(anchor) * pitch();
    }
    const qsizetype focused = focusedIndex();
    const qint64 focusedId = focused >= 0 ? users_[focused].id : -1;

    users_ = users;
    ++version_;
    if (focused >= 0) {
        const qsizetype moved = keepPlace ? indexOfId(focusedId) : -1;
        if (moved >= 0) {
            // The row with the focus follows its account.
            auto node = bound_.extract(focused);
            if (const auto there = bound_.find(moved); there != bound_.end()) {
                release(there);
            }
            node.key() = moved;
            bound_.insert(std::move(node));
        } else if (QWidget* focus = QApplication::focusWidget()) {
            // Its account is no longer listed and the row will show another: the focus leaves
            // it rather than stay on a button that now acts on someone else.
            focus->clearFocus();
        }
    }

    qint64 newTop = 0;
    if (keepPlace) {
        newTop = top;
        if (const qsizetype anchor = anchorId >= 0 ? indexOfId(anchorId) : -1; anchor >= 0) {
            newTop = static_cast<qint64>(anchor) * pitch() + anchorOffset;
        }
    }
    updateGeometry();
    updateScrollRange();
    bar->setValue(static_cast<int>(std::clamp<qint64>(newTop, 0, INT_MAX)));
    relayout();
}

void AdminUserList::setAdministratorEmail(const QString& email) {
    if (email != administratorEmail_) {
        administratorEmail_ = email;
        refill();
    }
}

void AdminUserList::setBusy(bool busy) {
    if (busy != busy_) {
        busy_ = busy;
        refill();
    }
}

void AdminUserList::setTrailingSpace(int space) {
    if (space != trailingSpace_) {
        trailingSpace_ = space;
        updateScrollRange();
    }
}

void AdminUserList::refill() {
    ++version_;
    relayout();
}

QList<AdminUserRow*> AdminUserList::rows() const {
    QList<AdminUserRow*> shown;
    for (const auto& [index, slot] : bound_) {
        shown.append(slot.row);
    }
    return shown;
}

qsizetype AdminUserList::indexOfRow(const AdminUserRow* row) const {
    for (const auto& [index, slot] : bound_) {
        if (slot.row == row) {
            return index;
        }
    }
    return -1;
}

AdminUserRow* AdminUserList::revealRow(qsizetype index) {
    if (index < 0 || index >= users_.size()) {
        return nullptr;
    }
    if (rowHeight_ <= 0) {
        relayout();
    }
    QScrollBar* bar = verticalScrollBar();
    const qint64 rowTop = static_cast<qint64>(index) * pitch();
    const int height = viewport()->height();
    if (rowTop < bar->value()) {
        bar->setValue(static_cast<int>(rowTop));
    } else if (rowTop + rowHeight_ > bar->value() + height) {
        bar->setValue(static_cast<int>(rowTop + rowHeight_ - height));
    }
    relayout();
    const auto found = bound_.find(index);
    return found != bound_.end() ? found->second.row : nullptr;
}

bool AdminUserList::moveFocus(const QWidget* from, bool forward) {
    for (const auto& [index, slot] : bound_) {
        AdminUserRow* row = slot.row;
        if (from == nullptr || !row->isAncestorOf(from)) {
            continue;
        }
        QPushButton* first = row->resetButton();
        QPushButton* last = row->toggleButton();
        if (forward && from != last && takesFocus(last)) {
            last->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (!forward && from == last && takesFocus(first)) {
            first->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        const qsizetype next = forward ? index + 1 : index - 1;
        if (next < 0 || next >= users_.size()) {
            return false;
        }
        return focusRow(next, forward ? RowButton::reset : RowButton::toggle,
                        forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return false;
}

bool AdminUserList::enterFocus(bool forward) {
    if (users_.isEmpty()) {
        return false;
    }
    return focusRow(forward ? 0 : users_.size() - 1, forward ? RowButton::reset : RowButton::toggle,
                    forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool AdminUserList::focusAccount(qint64 id, bool toggle) {
    for (qsizetype index = 0; index < users_.size(); ++index) {
        if (users_[index].id == id) {
            return focusRow(index, toggle ? RowButton::toggle : RowButton::reset,
                            Qt::OtherFocusReason);
        }
    }
    return false;
}

bool AdminUserList::focusRow(qsizetype index, RowButton button, Qt::FocusReason reason) {
    // Busy, every row's buttons are disabled.
    if (busy_ || !isVisible()) {
        return false;
    }
    AdminUserRow* row = revealRow(index);
    if (row == nullptr) {
        return false;
    }
    QPushButton* target = button == RowButton::toggle ? row->toggleButton() : row->resetButton();
    if (!takesFocus(target)) {
        return false;
    }
    target->setFocus(reason);
    return true;
}

int AdminUserList::rowHeightFor(int width) const {
    if (width == measuredWidth_) {
        return measuredHeight_;
    }
    measure_->ensurePolished();
    int tallest = 0;
    for (const bool active : {true, false}) {
        AdminUserRow::Inputs inputs;
        inputs.user = widestAccount(active);
        inputs.ownAccount = true;
        inputs.createdText = QStringLiteral("0000-00-00");
        measure_->setInputs(inputs);
        tallest = std::max(tallest, measure_->heightForWidth(width));
    }
    measuredWidth_ = width;
    measuredHeight_ = tallest;
    return tallest;
}

int AdminUserList::heightForWidth(int width) const {
    if (users_.isEmpty()) {
        return 0;
    }
    const qint64 rows = users_.size();
    const qint64 natural = rows * (rowHeightFor(width) + kRowGap) - kRowGap;
    return static_cast<int>(std::min(natural, kTallestNatural));
}

QSize AdminUserList::sizeHint() const {
    const int width = viewport()->width() > 0 ? viewport()->width() : 480;
    return QSize(240, heightForWidth(width));
}

QSize AdminUserList::minimumSizeHint() const {
    // It scrolls whatever it is given.
    return QSize(0, 0);
}

void AdminUserList::updateScrollRange() {
    const qint64 rows = users_.size();
    const qint64 content = rows > 0 ? rows * pitch() - kRowGap + trailingSpace_ : 0;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(height, 1));
    bar->setRange(0, static_cast<int>(std::clamp<qint64>(content - height, 0, INT_MAX)));
}

void AdminUserList::relayout() {
    if (relaying_) {
        // Called again by a change of the scroll range: the running pass reads it afresh.
        relayAgain_ = true;
        return;
    }
    relaying_ = true;
    do {
        relayAgain_ = false;
        relayOnce();
    } while (relayAgain_);
    relaying_ = false;
}

void AdminUserList::relayOnce() {
    const int width = viewport()->width();
    const int height = viewport()->height();
    const qsizetype count = users_.size();
    if (count == 0 || width <= 0) {
        while (!bound_.empty()) {
            release(bound_.begin());
        }
        return;
    }
    if (const int measured = rowHeightFor(width); measured > rowHeight_ || width != laidWidth_) {
        rowHeight_ = measured;
        laidWidth_ = width;
        updateScrollRange();
    }
    const int top = verticalScrollBar()->value();
    const qsizetype first = std::max<qsizetype>(0, (top - height) / pitch());
    const qsizetype last =
        std::min<qsizetype>(count - 1, (static_cast<qint64>(top) + 2 * height) / pitch());
    const qsizetype focused = focusedIndex();
    const auto kept = [&](qsizetype index) {
        return index < count && ((index >= first && index <= last) || index == focused);
    };
    for (auto slot = bound_.begin(); slot != bound_.end();) {
        slot = kept(slot->first) ? std::next(slot) : release(slot);
    }
    int tallest = rowHeight_;
    const auto place = [&](qsizetype index) {
        Slot& slot = bound_[index];
        if (slot.row == nullptr) {
            slot.row = takeRow();
        }
        if (slot.version != version_) {
            fill(slot, index);
            tallest = std::max(tallest, slot.row->heightForWidth(width));
        }
        slot.row->setGeometry(0, static_cast<int>(static_cast<qint64>(index) * pitch() - top),
                              width, rowHeight_);
        slot.row->show();
    };
    for (qsizetype index = first; index <= last; ++index) {
        place(index);
    }
    if (focused >= 0 && kept(focused) && (focused < first || focused > last)) {
        place(focused);
    }
    if (tallest > rowHeight_) {
        // An account whose texts need more room than the widest measured: every row grows.
        rowHeight_ = tallest;
        updateScrollRange();
        updateGeometry();
        relayAgain_ = true;
    }
}

AdminUserRow* AdminUserList::takeRow() {
    if (!spare_.isEmpty()) {
        return spare_.takeLast();
    }
    return new AdminUserRow(actions_.toggleActive, actions_.resetPassword, viewport());
}

std::map<qsizetype, AdminUserList::Slot>::iterator AdminUserList::release(
    std::map<qsizetype, Slot>::iterator slot) {
    slot->second.row->hide();
    spare_.append(slot->second.row);
    return bound_.erase(slot);
}

void AdminUserList::fill(Slot& slot, qsizetype index) {
    const AccountUser& user = users_[index];
    AdminUserRow::Inputs inputs;
    inputs.user = user;
    inputs.ownAccount = user.email == administratorEmail_;
    inputs.busy = busy_;
    inputs.createdText = formatTimestamp(user.createdAt);
    slot.row->setInputs(inputs);
    slot.version = version_;
}

qsizetype AdminUserList::focusedIndex() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return -1;
    }
    for (const auto& [index, slot] : bound_) {
        if (slot.row->isAncestorOf(focus)) {
            return index;
        }
    }
    return -1;
}

void AdminUserList::scrollContentsBy(int, int) {
    relayout();
}

bool AdminUserList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        updateScrollRange();
        relayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void AdminUserList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        measuredWidth_ = -1;
        rowHeight_ = 0;
        refill();
    }
}

}  // namespace tamrel::ui
