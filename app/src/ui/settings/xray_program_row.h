#pragma once

// The "Xray program" row: the program Tamrel runs, with its path and version as the host
// checked them (a short progress text while it checks, the host's sentence when it cannot be
// used), "Choose…" to pick another file and "Use the bundled copy" to give the choice back to
// the host's own search.

#include "ui/settings/settings_row.h"

class QPushButton;

namespace tamrel {
class VpnWorkbenchState;
class XrayProgramSettings;
}  // namespace tamrel

namespace tamrel::ui {

class XrayProgramRow : public SettingsRow {
    Q_OBJECT
public:
    // Both outlive the row.
    XrayProgramRow(VpnWorkbenchState& workbench, XrayProgramSettings& program,
                   QWidget* parent = nullptr);

    // Checks the program in use, once the stored settings (which name it) have loaded.
    void opened() override;
    QList<QWidget*> focusOrder() const override;

    // What the row shows: the program's path (or the progress text), the line under it, and the
    // note of a refused change or of when a change applies; "" where there is none.
    QString shownProgram() const;
    QString shownDetail() const;
    QString shownNote() const;
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* bundledButton() const { return bundled_; }

private:
    void refresh();

    VpnWorkbenchState& workbench_;
    XrayProgramSettings& program_;
    WrappingText* path_;
    WrappingText* detail_;
    WrappingText* note_;
    QPushButton* choose_;
    QPushButton* bundled_;
    // Opened while the stored settings were still loading: the check waits for them.
    bool checkWaiting_ = false;
};

}  // namespace tamrel::ui
