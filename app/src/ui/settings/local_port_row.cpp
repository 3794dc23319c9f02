/*
 * Shows the stored local port in a field and hands a typed one to LocalPortSettings. The button
 * and Enter both go through apply(), which starts the change as an operation; state changes of the
 * workbench or the port settings come back through refresh(). That sets the note and what is
 * enabled, but touches the field's text only when the stored port itself has changed.
 */
#include "ui/settings/local_port_row.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "solvek_shell_tokens.h"
#include "ui/start_operation.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/settings_field.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"
#include "workbench/local_port_settings.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::ui {

LocalPortRow::LocalPortRow(VpnWorkbenchState& workbench, LocalPortSettings& port, QWidget* parent)
    : SettingsRow(tr("Local port"),
                  tr("Where the apps Tamrel routes reach the tunnel on this computer; "
                     "Tamrel also uses the next port. Change it when another program "
                     "needs this one."),
                  parent),
      workbench_(workbench),
      port_(port),
      //: Field label: the local port number
      field_(new SettingsField(nullptr, tr("Port"))),
      //: Button: stores the typed port
      apply_(new QPushButton(tr("Apply"))),
      note_(new WrappingText) {
    setObjectName(QStringLiteral("localPortRow"));
    field_->setObjectName(QStringLiteral("localPortField"));
    apply_->setObjectName(QStringLiteral("applyLocalPortButton"));
    note_->setObjectName(QStringLiteral("localPortNote"));
    // Merely a hint for on-screen keyboards: other characters can still be typed, and change() is
    // given the text as it stands.
    field_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    setSolvekButtonVariant(apply_, SolvekLiquidButtonVariant::filled);
    apply_->setAccessibleName(apply_->text());
    apply_->setAutoDefault(false);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(field_, 1);
    line->addWidget(apply_, 0, Qt::AlignVCenter);
    body()->addLayout(line);
    body()->addWidget(note_);

    // The flow belongs to the settings unit, not to the row: a panel closed while its change is
    // being stored does not stop the change.
    connect(apply_, &QPushButton::clicked, this, &LocalPortRow::apply);
    connect(field_->lineEdit(), &QLineEdit::returnPressed, this, &LocalPortRow::apply);
    connect(&workbench_, &VpnWorkbenchState::stateChanged, this, &LocalPortRow::refresh);
    connect(&port_, &LocalPortSettings::stateChanged, this, &LocalPortRow::refresh);
    setTabOrder(field_->lineEdit(), apply_);
    refresh();
}

QList<QWidget*> LocalPortRow::focusOrder() const {
    return {field_->lineEdit(), apply_};
}

QString LocalPortRow::shownNote() const {
    return note_->text();
}

void LocalPortRow::apply() {
    // Enter in the field arrives here even while the button is off, so the button's state is
    // checked for both ways in.
    if (apply_->isEnabled())
        startOperation(port_.change(field_->text()), &port_);
}

void LocalPortRow::refresh() {
    const WorkbenchState& workbench = workbench_.state();
    const qint64 stored = workbench.draft.localSocksPort();
    // shownPort_ starts at 0, so a loaded port of 1080 is put in the field. If the user then types
    // 2080, a refresh finds 1080 still stored and leaves the typing alone. While loading, the
    // draft is not yet taken as the stored port.
    if (!workbench.loading && stored != shownPort_) {
        shownPort_ = stored;
        field_->setText(QString::number(stored));
    }

    // A problem comes before the hint about the next connect, and showNote() is told which of the
    // two it gets.
    const QString note = port_.state().problem ? *port_.state().problem
                         : workbench.offersDisconnect()
                             ? tr("A change here takes effect at the next connect.")
                             : QString();
    showNote(note_, note, port_.state().problem.has_value());

    const bool idle = !workbench.busy && !workbench.loading && !port_.state().working;
    // The field stays open to typing while the workbench is busy or a port is being stored; only
    // "Apply" waits for that to end.
    field_->setEnabled(!workbench.loading);
    setActionEnabled(apply_, idle);
}

}  // namespace tamrel::ui
