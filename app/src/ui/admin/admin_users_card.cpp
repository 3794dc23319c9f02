#include "ui/admin/admin_users_card.h"

#include <QBoxLayout>
#include <QLineEdit>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_pills.h"
#include "solvek_text_field.h"
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_user_row.h"
#include "ui/admin/cut_text.h"
#include "ui/admin/filtered_users.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/status_note.h"
#include "ui/widgets/wrap_layout.h"

namespace tamrel::ui {

namespace {

constexpr int kButtonGap = 12;

}  // namespace

AdminUsersCard::AdminUsersCard(Actions actions, QWidget* parent)
    : GlassPanel(new QWidget, /*compact=*/false, parent),
      actions_(std::move(actions)),
      create_(makeButton(SolvekIconKind::addPerson, tr("Create user"),
                         SolvekLiquidButtonVariant::filled)),
      filter_(new SolvekTextField({QString(), tr("Filter by email")})),
      empty_(new StatusNote),
      list_(new AdminUserList({actions_.toggleActive, actions_.resetPassword})),
      filtered_(new FilteredUsers(this)) {
    setObjectName(QStringLiteral("adminUsersCard"));
    create_->setObjectName(QStringLiteral("createUserButton"));
    filter_->setObjectName(QStringLiteral("userFilter"));
    // The line edit takes the focus, so it carries the name a screen reader reads.
    filterEdit()->setAccessibleName(tr("Filter users by email"));
    filterEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    empty_->hide();

    auto* header = new QWidget;
    new WrapLayout(kButtonGap, header);
    auto* usersPill = new SolvekPill(tr("Users"));
    usersPill->setAccessibleName(usersPill->label());
    header->layout()->addWidget(usersPill);
    header->layout()->addWidget(create_);

    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header);
    column->addWidget(filter_);
    column->addWidget(empty_);
    column->addWidget(list_, 1);

    connect(create_, &QPushButton::clicked, this, [this] {
        if (actions_.createUser) {
            actions_.createUser();
        }
    });
    connect(filterEdit(), &QLineEdit::textChanged, filtered_, &FilteredUsers::setFilter);
    connect(filtered_, &FilteredUsers::shownChanged, this, &AdminUsersCard::showMatches);
    setTabOrder(create_, filterEdit());
    showMatches();
}

QLineEdit* AdminUsersCard::filterEdit() const {
    return filter_->lineEdit();
}

QList<AdminUserRow*> AdminUsersCard::rows() const {
    return list_->rows();
}

bool AdminUsersCard::isFiltering() const {
    return filtered_->isMatching();
}

void AdminUsersCard::setInputs(const Inputs& inputs) {
    setActionEnabled(create_, !inputs.busy);
    list_->setAdministratorEmail(inputs.administratorEmail);
    list_->setBusy(inputs.busy);
    filtered_->setUsers(inputs.users);
}

void AdminUsersCard::showMatches() {
    const QList<AccountUser>& shown = filtered_->shown();
    // A new filter starts the list at its top; new accounts for the same filter keep its place.
    const bool sameFilter = filtered_->shownFilter() == listedFilter_;
    listedFilter_ = filtered_->shownFilter();
    list_->setUsers(shown, sameFilter);
    if (filtered_->users().isEmpty()) {
        empty_->setText(tr("No users loaded yet."));
    } else if (shown.isEmpty()) {
        empty_->setText(
            tr("No account matches “%1”.").arg(cutText(listedFilter_, kShownFilterLength)));
    }
    empty_->setVisible(shown.isEmpty());
    list_->setVisible(!shown.isEmpty());
}

}  // namespace tamrel::ui
