/*
 * Ties a check box to the stored connect-at-start choice. A click starts setting_.change() as an
 * operation, and nothing here keeps the answer: a state change of the workbench or of the setting
 * runs refresh(), which sets the check, the enabled state and the note from those two objects
 * again.
 */
#include "ui/settings/connect_at_start_row.h"

#include <QBoxLayout>
#include <QCheckBox>

#include "solvek_shell_tokens.h"
#include "ui/start_operation.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"
#include "workbench/connect_at_start_setting.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::ui {

ConnectAtStartRow::ConnectAtStartRow(VpnWorkbenchState& workbench, ConnectAtStartSetting& setting,
                                     QWidget* parent)
    : SettingsRow(tr("Connect at start"),
                  tr("When Tamrel starts signed in, it connects to the region you "
                     "used last. If that connect fails, Tamrel waits for you."),
                  parent),
      workbench_(workbench),
      setting_(setting),
      check_(new QCheckBox(tr("Connect when Tamrel starts"))),
      note_(new WrappingText) {
    setObjectName(QStringLiteral("connectAtStartRow"));
    check_->setObjectName(QStringLiteral("connectAtStartCheck"));
    note_->setObjectName(QStringLiteral("connectAtStartNote"));
    check_->setAccessibleName(check_->text());
    body()->addWidget(check_);
    body()->addWidget(note_);

    // clicked, not toggled: setChecked() in refresh() can emit toggled as well, which would start
    // a change the user never asked for.
    connect(check_, &QCheckBox::clicked, this,
            [this](bool on) { startOperation(setting_.change(on), &setting_); });
    connect(&workbench_, &VpnWorkbenchState::stateChanged, this, &ConnectAtStartRow::refresh);
    connect(&setting_, &ConnectAtStartSetting::stateChanged, this, &ConnectAtStartRow::refresh);
    refresh();
}

QList<QWidget*> ConnectAtStartRow::focusOrder() const {
    return {check_};
}

QString ConnectAtStartRow::shownNote() const {
    return note_->text();
}

void ConnectAtStartRow::refresh() {
    const WorkbenchState& workbench = workbench_.state();
    // The stored choice, also while a change of it is being stored or after one failed.
    check_->setChecked(workbench.draft.connectAtStart());
    // One change at a time, and none before the workbench has loaded the choice the box is to
    // show.
    setActionEnabled(check_, !workbench.loading && !setting_.state().working);

    const QString note = setting_.state().problem.value_or(QString());
    showNote(note_, note);
}

}  // namespace tamrel::ui
