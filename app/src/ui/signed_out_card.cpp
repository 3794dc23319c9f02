#include "ui/signed_out_card.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/section_title.h"
#include "ui/widgets/settings_field.h"
#include "ui/widgets/status_note.h"
#include "workbench/text_field_controller.h"

namespace tamrel::ui {

SignedOutCard::SignedOutCard(TextFieldController& email, TextFieldController& password,
                             Actions actions, bool compact, QWidget* parent)
    : GlassPanel(new QWidget, compact, parent),
      title_(new SectionTitle(
          //: Title of the sign-in card
          tr("Sign in"), tr("Use your Orvaldmoor account to unlock the managed route."), compact)),
      note_(new StatusNote),
      email_(new SettingsField(&email, tr("Email address"), KeyboardType::email)),
      password_(new SettingsField(&password, tr("Password"), KeyboardType::text,
                                  /*masked=*/true)),
      //: Button: signs in with the e-mail and password
      signIn_(makeButton(SolvekIconKind::login, tr("Sign in"), SolvekLiquidButtonVariant::filled)),
      disconnect_(makeButton(SolvekIconKind::stop, tr("Disconnect local route"),
                             SolvekLiquidButtonVariant::filled)) {
    setObjectName(QStringLiteral("signedOutCard"));
    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title_);
    column->addWidget(note_);
    column->addWidget(email_);
    column->addWidget(password_);
    column->addWidget(signIn_);
    column->addWidget(disconnect_);
    connect(signIn_, &QPushButton::clicked, this, [signIn = std::move(actions.signIn)] {
        if (signIn) {
            signIn();
        }
    });
    // Enter in either field signs in, as the button would; not while it is disabled.
    for (SettingsField* field : {email_, password_}) {
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            if (signIn_->isEnabled()) {
                signIn_->click();
            }
        });
    }
    connect(disconnect_, &QPushButton::clicked, this, [disconnect = std::move(actions.disconnect)] {
        if (disconnect) {
            disconnect();
        }
    });
    setTabOrder(email_, password_);
    setTabOrder(password_, signIn_);
    setTabOrder(signIn_, disconnect_);
    setInputs(false, false, QString(), compact);
}

void SignedOutCard::setInputs(bool busy, bool running, const QString& status, bool compact) {
    setCompact(compact);
    title_->setCompact(compact);
    note_->setCompact(compact);
    static_cast<QBoxLayout*>(child()->layout())->setSpacing(compact ? 12 : 14);
    note_->setText(status);
    setActionEnabled(signIn_, !busy);
    disconnect_->setVisible(running);
    setActionEnabled(disconnect_, !busy);
}

}  // namespace tamrel::ui
