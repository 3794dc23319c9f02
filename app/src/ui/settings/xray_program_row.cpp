#include "ui/settings/xray_program_row.h"

#include <QBoxLayout>
#include <QDir>
#include <QPushButton>

#include "foundation/shown_text.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "solvek_shell_tokens.h"
#include "ui/start_operation.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrap_layout.h"
#include "ui/widgets/wrapping_text.h"
#include "workbench/vpn_workbench_state.h"
#include "workbench/xray_program_settings.h"

namespace tamrel::ui {

namespace {

constexpr int kButtonGap = 12;

QPushButton* rowButton(const QString& text) {
    auto* button = new QPushButton(text);
    setSolvekButtonVariant(button, SolvekLiquidButtonVariant::filled);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

void showText(WrappingText* text, const QString& value) {
    text->setText(value);
    text->setAccessibleName(value);
    text->setVisible(!value.isEmpty());
}

}  // namespace

XrayProgramRow::XrayProgramRow(VpnWorkbenchState& workbench, XrayProgramSettings& program,
                               QWidget* parent)
    : SettingsRow(tr("Xray program"),
                  tr("The Xray core that carries the tunnel. Tamrel runs the copy it "
                     "ships with unless you choose another."),
                  parent),
      workbench_(workbench),
      program_(program),
      path_(new WrappingText),
      detail_(new WrappingText),
      note_(new WrappingText),
      //: Button: picks another Xray program file
      choose_(rowButton(tr("Choose…"))),
      bundled_(rowButton(tr("Use the bundled copy"))) {
    setObjectName(QStringLiteral("xrayProgramRow"));
    path_->setObjectName(QStringLiteral("xrayProgramPath"));
    detail_->setObjectName(QStringLiteral("xrayProgramDetail"));
    note_->setObjectName(QStringLiteral("xrayProgramNote"));
    choose_->setObjectName(QStringLiteral("chooseXrayButton"));
    bundled_->setObjectName(QStringLiteral("bundledXrayButton"));
    const SolvekTextTheme& text = textTheme(this);
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    path_->setStyle(text[SolvekTextRole::bodyMedium].withWeight(600), tokens.textPrimary);
    detail_->setStyle(text[SolvekTextRole::bodySmall], tokens.textMuted);

    auto* buttons = new QWidget;
    auto* row = new WrapLayout(kButtonGap, buttons);
    row->addWidget(choose_);
    row->addWidget(bundled_);
    body()->addWidget(path_);
    body()->addWidget(detail_);
    body()->addWidget(note_);
    body()->addWidget(buttons);

    // The flows belong to the settings unit, not to the row: a panel closed while its change is
    // being stored does not stop the change.
    connect(choose_, &QPushButton::clicked, this,
            [this] { startOperation(program_.choose(), &program_); });
    connect(bundled_, &QPushButton::clicked, this,
            [this] { startOperation(program_.useBundledCopy(), &program_); });
    connect(&workbench_, &VpnWorkbenchState::stateChanged, this, &XrayProgramRow::refresh);
    connect(&program_, &XrayProgramSettings::stateChanged, this, &XrayProgramRow::refresh);
    setTabOrder(choose_, bundled_);
    refresh();
}

void XrayProgramRow::opened() {
    checkWaiting_ = true;
    refresh();
}

QList<QWidget*> XrayProgramRow::focusOrder() const {
    return {choose_, bundled_};
}

QString XrayProgramRow::shownProgram() const {
    return path_->text();
}

QString XrayProgramRow::shownDetail() const {
    return detail_->text();
}

QString XrayProgramRow::shownNote() const {
    return note_->text();
}

void XrayProgramRow::refresh() {
    const WorkbenchState& workbench = workbench_.state();
    if (checkWaiting_ && !workbench.loading) {
        checkWaiting_ = false;
        // Runs into the unit's own update, which refreshes this row again.
        startOperation(program_.check(), &program_);
        return;
    }
    const XrayProgramState& program = program_.state();
    const QString chosen = workbench.draft.xrayBinaryPath();

    QString path;
    QString detail;
    if (program.working || checkWaiting_) {
        path = tr("Checking the Xray program...");
    } else if (program.program) {
        path = QDir::toNativeSeparators(program.program->path);
        detail = !chosen.isEmpty() ? tr("Version %1, chosen here.").arg(program.program->version)
                                   : tr("Version %1, found by Tamrel: the bundled copy, else the "
                                        "search path.")
                                         .arg(program.program->version);
    } else if (program.programProblem) {
        path = !chosen.isEmpty() ? QDir::toNativeSeparators(chosen)
                                 : tr("No usable Xray program was found.");
        detail = *program.programProblem;
    }
    showText(path_, path);
    // The version and the problems are what the core and the host said.
    showText(detail_, shownText(detail));

    // A refused change says why; otherwise, while a tunnel is up, when a change applies.
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const SolvekTextStyle noteStyle = textTheme(this)[SolvekTextRole::bodySmall];
    if (program.changeProblem) {
        note_->setStyle(noteStyle, tokens.danger);
        showText(note_, shownText(*program.changeProblem));
    } else {
        note_->setStyle(noteStyle, tokens.textMuted);
        showText(note_, workbench.offersDisconnect()
                            ? tr("A change here takes effect at the next connect.")
                            : QString());
    }

    const bool idle = !workbench.busy && !workbench.loading && !program.working && !checkWaiting_;
    setActionEnabled(choose_, idle);
    setActionEnabled(bundled_, idle && !chosen.isEmpty());
    handOverParkedFocus(bundled_, choose_);
}

}  // namespace tamrel::ui
