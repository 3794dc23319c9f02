#include "ui/settings/start_with_session_row.h"

#include <QBoxLayout>
#include <QCheckBox>

#include "solvek_shell_tokens.h"
#include "ui/start_operation.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"
#include "workbench/start_with_session_settings.h"

namespace tamrel::ui {

StartWithSessionRow::StartWithSessionRow(StartWithSessionSettings& setting, QWidget* parent)
    : SettingsRow(tr("Start with your session"),
                  tr("Tamrel starts in the tray when you log in to this computer, "
                     "or shows its window where there is no tray."),
                  parent),
      setting_(setting),
      check_(new QCheckBox(tr("Start Tamrel when I log in"))),
      note_(new WrappingText) {
    setObjectName(QStringLiteral("startWithSessionRow"));
    check_->setObjectName(QStringLiteral("startWithSessionCheck"));
    note_->setObjectName(QStringLiteral("startWithSessionNote"));
    check_->setAccessibleName(check_->text());
    body()->addWidget(check_);
    body()->addWidget(note_);

    // The change belongs to the settings unit: a panel closed meanwhile does not stop it. The
    // box shows what is on disk once the change has been made.
    connect(check_, &QCheckBox::clicked, this,
            [this](bool on) { startOperation(setting_.change(on), &setting_); });
    connect(&setting_, &StartWithSessionSettings::stateChanged, this,
            &StartWithSessionRow::refresh);
    refresh();
}

void StartWithSessionRow::opened() {
    startOperation(setting_.check(), &setting_);
}

QList<QWidget*> StartWithSessionRow::focusOrder() const {
    return {check_};
}

QString StartWithSessionRow::shownNote() const {
    return note_->text();
}

void StartWithSessionRow::refresh() {
    const StartWithSessionState& state = setting_.state();
    check_->setChecked(state.enabled.value_or(false));
    setActionEnabled(check_, state.enabled.has_value() && !state.working);

    const QString note = state.problem.value_or(QString());
    showNote(note_, note);
}

}  // namespace tamrel::ui
