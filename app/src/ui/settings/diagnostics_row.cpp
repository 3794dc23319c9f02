/*
 * Offers a button that opens the diagnostics dialog on the three sources the row was given. The
 * row reads nothing from them itself; it keeps just a guarded pointer to the open barrier, so that
 * it can take the dialog down with it.
 */
#include "ui/settings/diagnostics_row.h"

#include <QBoxLayout>
#include <QPushButton>

#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "ui/dialogs/modal_barrier.h"
#include "ui/settings/diagnostics_dialog.h"

namespace tamrel::ui {

DiagnosticsRow::DiagnosticsRow(VpnWorkbenchState& workbench, XrayProgramSettings& program,
                               Diagnostics& diagnostics, QWidget* parent)
    : SettingsRow(tr("Diagnostics"),
                  tr("What to send along when Tamrel misbehaves: its version, the "
                     "core, the tunnel and the core's last log lines, without your "
                     "password or keys."),
                  parent),
      workbench_(workbench),
      program_(program),
      diagnostics_(diagnostics),
      show_(new QPushButton(tr("Show diagnostics…"))) {
    setObjectName(QStringLiteral("diagnosticsRow"));
    show_->setObjectName(QStringLiteral("showDiagnosticsButton"));
    setSolvekButtonVariant(show_, SolvekLiquidButtonVariant::filled);
    show_->setAccessibleName(show_->text());
    show_->setAutoDefault(false);
    body()->addWidget(show_, 0, Qt::AlignLeft);
    connect(show_, &QPushButton::clicked, this, &DiagnosticsRow::showDiagnostics);
}

DiagnosticsRow::~DiagnosticsRow() {
    // Null once the dialog has closed, and deleting null does nothing. Deleted at once, not later:
    // the sources are only promised to outlive the row, and the dialog refers to them too.
    delete open_.data();
}

QList<QWidget*> DiagnosticsRow::focusOrder() const {
    return {show_};
}

void DiagnosticsRow::showDiagnostics() {
    // Over what the settings panel itself lies over, so it covers the panel too.
    QWidget* host = window();
    // The nearest barrier up the parent chain decides; a row outside any barrier keeps its window
    // as host.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* barrier = qobject_cast<ModalBarrier*>(above)) {
            host = barrier->parentWidget();
            break;
        }
    }
    open_ = openDiagnosticsDialog(host, diagnostics_, workbench_, program_);
}

}  // namespace tamrel::ui
