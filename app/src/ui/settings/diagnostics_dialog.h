#pragma once

// The diagnostics: the report as it stands (diagnostics.h), "Hide my e-mail" (on at every
// opening), "Copy report" to the clipboard, "Save report…" to a file the user picks, and
// "Close". Enter copies, Escape closes. The report follows the workbench and the findings as they
// change while it is open.

#include <QPointer>
#include <QString>

#include "solvek_surfaces.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tamrel {
class Diagnostics;
class VpnWorkbenchState;
class XrayProgramSettings;
}  // namespace tamrel

namespace tamrel::ui {

class ModalBarrier;
class WrappingText;

class DiagnosticsDialog : public SolvekDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 560;
    static constexpr int kReportHeight = 300;

    // All three outlive the dialog; `host` is where "Save report…" opens its file choice.
    DiagnosticsDialog(Diagnostics& diagnostics, VpnWorkbenchState& workbench,
                      XrayProgramSettings& program, QWidget* host, QWidget* parent = nullptr);

    QString shownReport() const;
    QString shownNote() const;
    QCheckBox* hideEmailBox() const { return hideEmail_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* closeButton() const { return close_; }
    QPlainTextEdit* reportView() const { return report_; }

private:
    void refresh();
    void copy();
    void askWhereToSave();

    Diagnostics& diagnostics_;
    QPointer<QWidget> host_;
    QPlainTextEdit* report_;
    QCheckBox* hideEmail_;
    WrappingText* note_;
    QPushButton* close_;
    QPushButton* save_;
    QPushButton* copy_;
    // Said once copied, until the report or its saving says something newer.
    QString copiedNote_;
};

// Opens the dialog over `host`; it goes once closed. The result is null from then on.
QPointer<ModalBarrier> openDiagnosticsDialog(QWidget* host, Diagnostics& diagnostics,
                                             VpnWorkbenchState& workbench,
                                             XrayProgramSettings& program);

}  // namespace tamrel::ui
