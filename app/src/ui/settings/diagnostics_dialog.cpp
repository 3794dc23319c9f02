/*
 * Shows a text report from Diagnostics and lets the user copy it or save it to a file picked in a
 * second dialog. The e-mail check box and the signals of the three sources lead to refresh(),
 * which asks for the report anew and picks the one note that fits. Copying and saving both take
 * the text from the view, so what leaves the dialog is what the user saw. openDiagnosticsDialog()
 * opens the dialog first and only then starts gathering.
 */
#include "ui/settings/diagnostics_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "solvek_shell_tokens.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/modal_barrier.h"
#include "ui/settings/save_report_dialog.h"
#include "ui/start_operation.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"
#include "workbench/diagnostics.h"
#include "workbench/vpn_workbench_state.h"
#include "workbench/xray_program_settings.h"

namespace tamrel::ui {

namespace {

QPushButton* actionButton(const QString& text, SolvekLiquidButtonVariant variant) {
    auto* button = new QPushButton(text);
    setSolvekButtonVariant(button, variant);
    button->setAccessibleName(text);
    // QDialog would otherwise make each of these a candidate for Enter by focus; which button
    // Enter presses is set through DialogKeys instead.
    button->setAutoDefault(false);
    return button;
}

// Asks over `host` where to save; nothing when cancelled or when the host has gone.
QCoro::Task<std::optional<QString>> askSavePath(QPointer<QWidget> host) {
    // The pointer is a by-value parameter, so the coroutine holds its own copy while it waits,
    // even if the dialog that passed it has gone.
    if (!host) {
        co_return std::nullopt;
    }
    // The host's size less a margin, within limits: a 700 by 500 host gives 604 by 300, a 1000 by
    // 800 one stops at 680 by 440. In a host under 416 wide or 440 high the lower limits hold, and
    // the margin shrinks instead.
    const QSize fileArea(std::clamp(host->width() - 96, 320, 680),
                         std::clamp(host->height() - 200, 240, 440));
    auto* dialog = new SaveReportDialog(QStringLiteral("tamrel-diagnostics.txt"), fileArea);
    auto* barrier = new ModalBarrier(host, dialog);
    // Copied when the dialog finishes, so the answer survives the dialog.
    auto chosen = std::make_shared<std::optional<QString>>();
    // request() is empty unless a file was accepted, so cancelling leaves the answer empty, as
    // does a dialog destroyed before it finishes.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, chosen] { *chosen = dialog->request(); });
    barrier->open();
    // The barrier may have been destroyed by the time the wait ends; the guard is null then and
    // there is nothing left to delete.
    QPointer<ModalBarrier> guard = barrier;
    co_await BarrierClosed(barrier);
    if (guard) {
        guard->deleteLater();
    }
    co_return std::optional<QString>(*chosen);
}

}  // namespace

DiagnosticsDialog::DiagnosticsDialog(Diagnostics& diagnostics, VpnWorkbenchState& workbench,
                                     XrayProgramSettings& program, QWidget* host, QWidget* parent)
    : SolvekDialog(tr("Diagnostics"), parent),
      diagnostics_(diagnostics),
      host_(host),
      report_(new QPlainTextEdit),
      hideEmail_(new QCheckBox(tr("Hide my e-mail"))),
      note_(new WrappingText),
      close_(actionButton(tr("Close"), SolvekLiquidButtonVariant::text)),
      save_(actionButton(tr("Save report…"), SolvekLiquidButtonVariant::outlined)),
      copy_(actionButton(tr("Copy report"), SolvekLiquidButtonVariant::filled)) {
    setObjectName(QStringLiteral("diagnosticsDialog"));
    setAccessibleName(tr("Diagnostics"));
    report_->setObjectName(QStringLiteral("diagnosticsReport"));
    report_->setAccessibleName(tr("Diagnostics report"));
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setFixedHeight(kReportHeight);
    hideEmail_->setObjectName(QStringLiteral("hideEmailBox"));
    hideEmail_->setAccessibleName(hideEmail_->text());
    // Set before toggled is connected; the refresh() that ends the constructor then builds the
    // first report with the e-mail hidden.
    hideEmail_->setChecked(true);
    note_->setObjectName(QStringLiteral("diagnosticsNote"));

    auto* column = new QWidget;
    column->setFixedWidth(kContentWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(report_);
    // As wide as its text: a click far right of it is no click on it.
    layout->addWidget(hideEmail_, 0, Qt::AlignLeft);
    layout->addWidget(note_);
    contentLayout()->addWidget(column);
    for (QPushButton* button : {close_, save_, copy_}) {
        addAction(button);
    }
    new DialogKeys(this, copy_);

    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy_, &QPushButton::clicked, this, &DiagnosticsDialog::copy);
    connect(save_, &QPushButton::clicked, this, &DiagnosticsDialog::askWhereToSave);
    connect(hideEmail_, &QCheckBox::toggled, this, &DiagnosticsDialog::refresh);
    // refresh() ranks the copied note above the outcome of a save, so it must be cleared first, or
    // "Report copied." would cover a newer result. The two connections below leave it standing.
    connect(&diagnostics_, &Diagnostics::stateChanged, this, [this] {
        copiedNote_.clear();
        refresh();
    });
    connect(&workbench, &VpnWorkbenchState::stateChanged, this, &DiagnosticsDialog::refresh);
    connect(&program, &XrayProgramSettings::stateChanged, this, &DiagnosticsDialog::refresh);
    setTabOrder(report_, hideEmail_);
    setTabOrder(hideEmail_, close_);
    setTabOrder(close_, save_);
    setTabOrder(save_, copy_);
    refresh();
}

QString DiagnosticsDialog::shownReport() const {
    return report_->toPlainText();
}

QString DiagnosticsDialog::shownNote() const {
    return note_->text();
}

void DiagnosticsDialog::refresh() {
    const DiagnosticsState& state = diagnostics_.state();
    const QString report = diagnostics_.report(hideEmail_->isChecked());
    // An unchanged report is not set again: setPlainText() would drop the reader's selection on
    // every state change.
    if (report != report_->toPlainText()) {
        // Where the reader was stays in view.
        const int scrolled = report_->verticalScrollBar()->value();
        report_->setPlainText(report);
        // A scroll bar keeps its value within its range, so after a shorter report this ends at
        // the bottom at most.
        report_->verticalScrollBar()->setValue(scrolled);
    }

    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const SolvekTextStyle noteStyle = textTheme(this)[SolvekTextRole::bodySmall];
    QString note;
    // The first match wins: work under way, then a copy, then how the last save ended. After a
    // failed save, for example, pressing Copy shows "Report copied." until Diagnostics next
    // changes its state.
    if (state.gathering) {
        note = tr("Asking Tamrel's host for the core's logs...");
    } else if (state.saving) {
        note = tr("Saving the report...");
    } else if (!copiedNote_.isEmpty()) {
        note = copiedNote_;
    } else if (state.saveProblem) {
        note = tr("The report was not saved. %1").arg(*state.saveProblem);
    } else if (state.saved) {
        note = tr("Report saved to %1.").arg(QDir::toNativeSeparators(*state.saved));
    }
    note_->setStyle(noteStyle, state.saveProblem && copiedNote_.isEmpty() && !state.saving
                                   ? tokens.danger
                                   : tokens.textMuted);
    note_->setText(note);
    note_->setAccessibleName(note);
    note_->setVisible(!note.isEmpty());
    // Only a running save turns the button off. While logs are still being gathered, the report as
    // it stands can be saved.
    save_->setEnabled(!state.saving);
}

void DiagnosticsDialog::copy() {
    QApplication::clipboard()->setText(report_->toPlainText());
    copiedNote_ = tr("Report copied.");
    refresh();
}

void DiagnosticsDialog::askWhereToSave() {
    // The report as shown when the user asked: the e-mail choice of that moment.
    const QString report = report_->toPlainText();
    // With the dialog as context, the callback is dropped if the dialog is destroyed before the
    // user answers. The report is captured by value, so a refresh during the file choice does not
    // alter what is saved.
    QCoro::connect(askSavePath(host_), this, [this, report](const std::optional<QString>& path) {
        if (path) {
            startOperation(diagnostics_.save(*path, report), &diagnostics_);
        }
    });
}

QPointer<ModalBarrier> openDiagnosticsDialog(QWidget* host, Diagnostics& diagnostics,
                                             VpnWorkbenchState& workbench,
                                             XrayProgramSettings& program) {
    // Here host is only the place where the file choice will open; the dialog gets no parent and
    // is handed to the barrier.
    auto* dialog = new DiagnosticsDialog(diagnostics, workbench, program, host);
    auto* barrier = new ModalBarrier(host, dialog);
    QObject::connect(dialog, &QDialog::finished, barrier, &QObject::deleteLater);
    barrier->open();
    // Started last, when the dialog is already connected to stateChanged and can follow the
    // gathering from its first change.
    startOperation(diagnostics.gather(), &diagnostics);
    return barrier;
}

}  // namespace tamrel::ui
