/*
 * Shows user accounts as a card of rows, each with status pills, facts and two buttons. Data flows
 * down: the card's `setInputs` matches the number of rows to the number of users, then hands each
 * row its account through the row's own `setInputs`. Clicks flow up through the callbacks given at
 * construction. A click changes nothing on screen by itself; the new state appears when the owner
 * calls `setInputs` again.
 */
#include "ui/admin/admin_users_card.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_pills.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "solvek_text_theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/status_note.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrap_layout.h"
#include "ui/widgets/wrapping_text.h"

namespace tamrel::ui {

namespace {

constexpr qreal kRowRadius = 22;
constexpr int kRowPadding = 16;
constexpr int kPillGap = 8;
constexpr int kButtonGap = 12;

// The status and role words serve both the pills and the facts of a row, so the two places cannot
// drift apart.
const QString kActive = QStringLiteral("Active");
const QString kDisabled = QStringLiteral("Disabled");
const QString kAdmin = QStringLiteral("Admin");
const QString kUser = QStringLiteral("User");
const QString kThisAccount = QStringLiteral("This account");

// An unset action is skipped, since calling an empty `std::function` throws. The action receives a
// reference to the row's own `user_`, which the next `setInputs` overwrites, so a handler that
// needs the account for longer must copy it.
void call(const std::function<void(const AccountUser&)>& action, const AccountUser& user) {
    if (action) {
        action(user);
    }
}

// A widget whose items wrap onto further lines when they run out of room.
QWidget* wrappingRow(int gap) {
    // Created without a parent; the layout it is later added to gives it one and with that its
    // owner.
    auto* row = new QWidget;
    new WrapLayout(gap, row);
    return row;
}

}  // namespace

// Gives the date in the computer's local time zone: 23:30 UTC on 6 March 2024 reads "2024-03-07"
// on a machine two hours ahead.
QString formatTimestamp(Instant instant) {
    // `floor` rounds down for instants before 1970 too: half a millisecond before the epoch
    // becomes -1, not 0, and so stays on the earlier side of the boundary.
    const auto millis =
        std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    const QDate date = QDateTime::fromMSecsSinceEpoch(millis).date();
    const auto twoDigits = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) +
           QLatin1Char('-') + twoDigits(date.day());
}

AdminUserRow::AdminUserRow(std::function<void(const AccountUser&)> toggle,
                           std::function<void(const AccountUser&)> reset, QWidget* parent)
    : SolvekGlassPanel(new QWidget, QMarginsF(kRowPadding, kRowPadding, kRowPadding, kRowPadding),
                       kRowRadius, parent),
      onToggle_(std::move(toggle)),
      onReset_(std::move(reset)),
      pillRow_(wrappingRow(kPillGap)),
      email_(new WrappingText),
      created_(new QLabel),
      factRow_(wrappingRow(kPillGap)),
      reset_(makeButton(SolvekIconKind::password, QStringLiteral("Reset password"),
                        SolvekLiquidButtonVariant::filled)),
      toggle_(makeButton(SolvekIconKind::pause, QStringLiteral("Disable"),
                         SolvekLiquidButtonVariant::filled)) {
    setObjectName(QStringLiteral("adminUserRow"));
    reset_->setObjectName(QStringLiteral("resetPasswordButton"));
    toggle_->setObjectName(QStringLiteral("toggleActiveButton"));
    // The order is fixed because `setInputs` addresses the pills by index: 0 is the status, 1 the
    // role and 2 the mark for the administrator's own account. The first two labels are
    // placeholders until then; the third never changes and is only shown or hidden.
    for (const QString& label : {kActive, kUser, kThisAccount}) {
        auto* pill = new SolvekPill(label);
        pills_.append(pill);
        pillRow_->layout()->addWidget(pill);
    }
    const SolvekTextTheme& text = solvekThemeOrDefault(this).textTheme;
    email_->setObjectName(QStringLiteral("userEmail"));
    email_->setStyle(text[SolvekTextRole::bodyLarge].withWeight(700),
                     solvekShellTokens(this).textPrimary);
    applyTextStyle(created_, text[SolvekTextRole::bodyMedium], solvekShellTokens(this).textMuted);

    auto* buttons = wrappingRow(kButtonGap);
    buttons->layout()->addWidget(reset_);
    buttons->layout()->addWidget(toggle_);

    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(pillRow_);
    column->addWidget(email_);
    column->addWidget(created_);
    column->addWidget(factRow_);
    column->addWidget(buttons);

    // The handlers read `user_` at the moment of the click, so these connections keep working when
    // the row is later given another account.
    connect(reset_, &QPushButton::clicked, this, [this] { call(onReset_, user_); });
    connect(toggle_, &QPushButton::clicked, this, [this] { call(onToggle_, user_); });
    // Done after the layouts have adopted both buttons, because Qt links the tab order only
    // between widgets of the same window.
    setTabOrder(reset_, toggle_);
}

// May be called any number of times, and with a different account each time; whatever depends on
// the account is refreshed here.
void AdminUserRow::setInputs(const Inputs& inputs) {
    user_ = inputs.user;
    const QString status = user_.isActive ? kActive : kDisabled;
    // Any role other than exactly "admin" is shown as "User".
    const QString role = user_.role == QStringLiteral("admin") ? kAdmin : kUser;
    pills_[0]->setLabel(status);
    pills_[1]->setLabel(role);
    pills_[2]->setVisible(inputs.ownAccount);
    for (SolvekPill* pill : pills_) {
        pill->setAccessibleName(pill->label());
    }

    email_->setText(user_.email);
    email_->setAccessibleName(user_.email);
    created_->setText(QStringLiteral("Created ") + inputs.createdText);
    created_->setAccessibleName(created_->text());

    // Fact pills have no setters: the three are made anew when a text changes.
    const QString labels[] = {QStringLiteral("Status"), QStringLiteral("Role"),
                              QStringLiteral("Created")};
    const QString values[] = {status, role, inputs.createdText};
    // Starts out false while there are no facts yet, so the first call builds them. Later,
    // disabling an active user changes the first value from "Active" to "Disabled" and all three
    // are rebuilt, whereas a change of `busy` alone leaves them in place.
    bool same = facts_.size() == 3;
    for (qsizetype i = 0; same && i < facts_.size(); ++i) {
        same = facts_[i]->value() == values[i];
    }
    if (!same) {
        for (SolvekFactPill* fact : std::as_const(facts_)) {
            // Taken out of the layout before it is deleted, so that the layout keeps no item for a
            // dead widget.
            factRow_->layout()->removeWidget(fact);
            delete fact;
        }
        facts_.clear();
        for (int i = 0; i < 3; ++i) {
            auto* fact = new SolvekFactPill(labels[i], values[i]);
            fact->setAccessibleName(labels[i] + QStringLiteral(": ") + values[i]);
            facts_.append(fact);
            factRow_->layout()->addWidget(fact);
        }
    }

    // The button names the action, which is the opposite of the current status: an active user
    // gets "Disable".
    const QString toggleText =
        user_.isActive ? QStringLiteral("Disable") : QStringLiteral("Enable");
    // Text and icon always change together, and the constructor starts with the matching pair
    // "Disable" and pause, so comparing the text is enough to decide for both.
    if (toggle_->text() != toggleText) {
        toggle_->setText(toggleText);
        toggle_->setAccessibleName(toggleText);
        toggle_->setIcon(solvekIcon(user_.isActive ? SolvekIconKind::pause : SolvekIconKind::play));
    }
    // Each row has the same two buttons: the description says whose account they act on.
    reset_->setAccessibleDescription(user_.email);
    toggle_->setAccessibleDescription(user_.email);
    setActionEnabled(reset_, !inputs.busy);
    setActionEnabled(toggle_, !inputs.busy);
}

QStringList AdminUserRow::pillLabels() const {
    QStringList labels;
    for (SolvekPill* pill : pills_) {
        // `isHidden()` asks about the pill itself, while `isVisible()` would also be false
        // whenever a parent is not shown.
        if (!pill->isHidden()) {
            labels << pill->label();
        }
    }
    return labels;
}

// Gives one text per fact in display order, such as "Status=Active".
QStringList AdminUserRow::facts() const {
    QStringList shown;
    for (SolvekFactPill* fact : facts_) {
        shown << fact->label() + QLatin1Char('=') + fact->value();
    }
    return shown;
}

QString AdminUserRow::emailText() const {
    return email_->text();
}

QString AdminUserRow::createdLine() const {
    return created_->text();
}

AdminUsersCard::AdminUsersCard(Actions actions, QWidget* parent)
    : GlassPanel(new QWidget, /*compact=*/false, parent),
      actions_(std::move(actions)),
      create_(makeButton(SolvekIconKind::addPerson, QStringLiteral("Create user"),
                         SolvekLiquidButtonVariant::filled)),
      empty_(new StatusNote),
      rowColumn_(new QWidget) {
    setObjectName(QStringLiteral("adminUsersCard"));
    create_->setObjectName(QStringLiteral("createUserButton"));
    empty_->setText(QStringLiteral("No users loaded yet."));
    // Hidden at first, so the note appears only once `setInputs` has brought an empty list.
    empty_->hide();

    auto* header = wrappingRow(kButtonGap);
    auto* usersPill = new SolvekPill(QStringLiteral("Users"));
    usersPill->setAccessibleName(usersPill->label());
    header->layout()->addWidget(usersPill);
    header->layout()->addWidget(create_);

    auto* rows = new QVBoxLayout(rowColumn_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowGap);

    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header);
    column->addWidget(empty_);
    column->addWidget(rowColumn_);

    connect(create_, &QPushButton::clicked, this, [this] {
        if (actions_.createUser) {
            actions_.createUser();
        }
    });
}

// Rows are reused by position and not tied to an account: row i shows user i. Going from five
// users to three drops the last two rows and refills the first three.
void AdminUsersCard::setInputs(const Inputs& inputs) {
    setActionEnabled(create_, !inputs.busy);
    empty_->setVisible(inputs.users.isEmpty());
    rowColumn_->setVisible(!inputs.users.isEmpty());

    while (rows_.size() > inputs.users.size()) {
        // The row may be inside its own click handler right now: it goes once that returns.
        AdminUserRow* surplus = rows_.takeLast();
        // Removed from the layout and hidden at once, because `deleteLater()` leaves the widget in
        // place until control is back in the event loop.
        rowColumn_->layout()->removeWidget(surplus);
        surplus->hide();
        surplus->deleteLater();
    }
    while (rows_.size() < inputs.users.size()) {
        auto* row = new AdminUserRow(actions_.toggleActive, actions_.resetPassword, rowColumn_);
        // Chains the keyboard order from the create button through each row's reset and toggle
        // buttons to the next row. This comes before the append, while `rows_.last()` is still the
        // previous row.
        if (!rows_.isEmpty()) {
            setTabOrder(rows_.last()->toggleButton(), row->resetButton());
        } else {
            setTabOrder(create_, row->resetButton());
        }
        rows_.append(row);
        rowColumn_->layout()->addWidget(row);
        // Qt does not show a child added to an already visible parent by itself.
        row->show();
    }
    // Both lists have the same length by now, so the index is valid for each of them.
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const AccountUser& user = inputs.users[i];
        AdminUserRow::Inputs row;
        row.user = user;
        // The match is exact, including upper and lower case.
        row.ownAccount = user.email == inputs.administratorEmail;
        row.busy = inputs.busy;
        row.createdText = formatTimestamp(user.createdAt);
        rows_[i]->setInputs(row);
    }
}

}  // namespace tamrel::ui
