#include "ui/signed_in_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_shell_tokens.h"
#include "ui/region_selector.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/status_note.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrap_layout.h"

namespace tamrel::ui {

namespace {

void call(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

}  // namespace

SignedInCard::SignedInCard(Actions actions, bool compact, QWidget* parent)
    : GlassPanel(new QWidget, compact, parent),
      actions_(std::move(actions)),
      note_(new StatusNote),
      selector_(new RegionSelector([this](const QString& id) {
          if (actions_.regionChosen) {
              actions_.regionChosen(id);
          }
      })),
      //: Button: starts the tunnel
      main_(makeButton(SolvekIconKind::power, tr("Connect"), SolvekLiquidButtonVariant::filled)),
      tunnelFacts_(new QWidget),
      serverAnswer_(new QLabel),
      xrayVersion_(new QLabel),
      accountRow_(new QWidget),
      //: Button: opens the change of the account's password
      password_(
          makeButton(SolvekIconKind::password, tr("Password"), SolvekLiquidButtonVariant::filled)),
      signOut_(
          makeButton(SolvekIconKind::logout, tr("Sign out"), SolvekLiquidButtonVariant::filled)),
      manageUsers_(makeButton(SolvekIconKind::admin, tr("Manage users"),
                              SolvekLiquidButtonVariant::filled)) {
    setObjectName(QStringLiteral("signedInCard"));
    main_->setObjectName(QStringLiteral("mainButton"));
    // Facts of the running tunnel in one line at the right, the core's version last.
    auto* facts = new QHBoxLayout(tunnelFacts_);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(12);
    facts->addStretch();
    serverAnswer_->setObjectName(QStringLiteral("serverAnswer"));
    xrayVersion_->setObjectName(QStringLiteral("xrayVersion"));
    for (QLabel* fact : {serverAnswer_, xrayVersion_}) {
        fact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        applyTextStyle(fact, textTheme(this)[SolvekTextRole::bodySmall],
                       solvekShellTokens(this).textMuted);
        fact->hide();
        facts->addWidget(fact);
    }
    tunnelFacts_->hide();
    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(note_);
    column->addWidget(selector_);
    column->addWidget(main_);
    column->addWidget(tunnelFacts_);
    column->addWidget(accountRow_);

    connect(main_, &QPushButton::clicked, this,
            [this] { call(offersDisconnect_ ? actions_.disconnect : actions_.connect); });
    connect(password_, &QPushButton::clicked, this, [this] { call(actions_.password); });
    connect(signOut_, &QPushButton::clicked, this, [this] { call(actions_.signOut); });
    connect(manageUsers_, &QPushButton::clicked, this, [this] { call(actions_.manageUsers); });

    arrangeAccountButtons(compact);
    selector_->setOnListShown([this](bool shown) {
        if (actions_.regionListShown) {
            actions_.regionListShown(shown);
        }
    });
    selector_->setOnRegionsInView([this](const QStringList& ids) {
        if (actions_.regionsInView) {
            actions_.regionsInView(ids);
        }
    });
    setTabOrder(selector_, main_);
    setTabOrder(main_, password_);
    setTabOrder(password_, signOut_);
    setTabOrder(signOut_, manageUsers_);
    Inputs initial;
    initial.compact = compact;
    setInputs(initial);
}

SignedInCard::~SignedInCard() {
    delete selector_;
}

void SignedInCard::setInputs(const Inputs& inputs) {
    setCompact(inputs.compact);
    note_->setCompact(inputs.compact);
    static_cast<QBoxLayout*>(child()->layout())->setSpacing(inputs.compact ? 12 : 14);
    arrangeAccountButtons(inputs.compact);

    note_->setText(inputs.status);
    selector_->setInputs(inputs.regions, inputs.selectedRegionId, !inputs.busy && !inputs.running,
                         inputs.compact);

    // A start the host is still waiting for is ended like a running tunnel, under a name of its
    // own: nothing runs yet that could be disconnected.
    offersDisconnect_ = inputs.running || inputs.startWaiting;
    //: Button: stops the tunnel
    const QString disconnect = tr("Disconnect");
    //: Button: gives up a start the host is still waiting for
    const QString cancel = tr("Cancel connecting");
    //: Button: starts the tunnel
    const QString connect = tr("Connect");
    const QString mainText = inputs.running ? disconnect : inputs.startWaiting ? cancel : connect;
    if (main_->text() != mainText) {
        main_->setText(mainText);
        main_->setAccessibleName(mainText);
        main_->setIcon(
            solvekIcon(offersDisconnect_ ? SolvekIconKind::stop : SolvekIconKind::power));
    }
    setActionEnabled(main_, !inputs.busy || inputs.startWaiting);
    const QString version = inputs.running && inputs.xrayVersion && !inputs.xrayVersion->isEmpty()
                                //: The version of the Xray core in use
                                ? tr("Xray %1").arg(*inputs.xrayVersion)
                                : QString();
    const QString answer = inputs.running ? inputs.serverAnswer : QString();
    for (const auto& [fact, text] : {std::pair{xrayVersion_, version}, {serverAnswer_, answer}}) {
        fact->setText(text);
        fact->setAccessibleName(text);
        fact->setVisible(!text.isEmpty());
    }
    tunnelFacts_->setVisible(!version.isEmpty() || !answer.isEmpty());
    setActionEnabled(password_, !inputs.busy);
    setActionEnabled(signOut_, !inputs.busy);
    setActionEnabled(manageUsers_, !inputs.busy);
    manageUsers_->setVisible(inputs.manageUsersOffered);
}

QString SignedInCard::shownXrayVersion() const {
    return xrayVersion_->isHidden() ? QString() : xrayVersion_->text();
}

QString SignedInCard::shownServerAnswer() const {
    return serverAnswer_->isHidden() ? QString() : serverAnswer_->text();
}

void SignedInCard::arrangeAccountButtons(bool compact) {
    if (compact_ == compact) {
        return;
    }
    compact_ = compact;
    delete accountRow_->layout();
    if (compact) {
        // Stacked at full width, one under the other.
        auto* stack = new QVBoxLayout(accountRow_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(password_);
        stack->addWidget(signOut_);
        stack->addWidget(manageUsers_);
    } else {
        // One row that wraps when it runs out of space.
        auto* row = new WrapLayout(12, accountRow_);
        row->addWidget(password_);
        row->addWidget(signOut_);
        row->addWidget(manageUsers_);
    }
}

}  // namespace tamrel::ui
