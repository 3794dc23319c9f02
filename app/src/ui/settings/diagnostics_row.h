#pragma once

// The "Diagnostics" row: what the diagnostics report is for, and "Show diagnostics…", which opens
// it over the window.

#include <QPointer>

#include "ui/settings/settings_row.h"

class QPushButton;

namespace tamrel {
class Diagnostics;
class VpnWorkbenchState;
class XrayProgramSettings;
}  // namespace tamrel

namespace tamrel::ui {

class ModalBarrier;

class DiagnosticsRow : public SettingsRow {
    Q_OBJECT
public:
    // All three outlive the row.
    DiagnosticsRow(VpnWorkbenchState& workbench, XrayProgramSettings& program,
                   Diagnostics& diagnostics, QWidget* parent = nullptr);
    // The diagnostics go with the panel that opened them.
    ~DiagnosticsRow() override;

    QList<QWidget*> focusOrder() const override;
    QPushButton* showButton() const { return show_; }

private:
    void showDiagnostics();

    VpnWorkbenchState& workbench_;
    XrayProgramSettings& program_;
    Diagnostics& diagnostics_;
    QPushButton* show_;
    QPointer<ModalBarrier> open_;
};

}  // namespace tamrel::ui
