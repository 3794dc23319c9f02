#pragma once

// The "Connect at start" row: a check box that has Tamrel, started signed in, connect to the
// region used last, and a note when the change could not be stored.

#include "ui/settings/settings_row.h"

class QCheckBox;

namespace tamrel {
class ConnectAtStartSetting;
class VpnWorkbenchState;
}  // namespace tamrel

namespace tamrel::ui {

class ConnectAtStartRow : public SettingsRow {
    Q_OBJECT
public:
    // Both outlive the row.
    ConnectAtStartRow(VpnWorkbenchState& workbench, ConnectAtStartSetting& setting,
                      QWidget* parent = nullptr);

    QList<QWidget*> focusOrder() const override;

    QCheckBox* checkBox() const { return check_; }
    // The note under the check box; "" when there is none.
    QString shownNote() const;

private:
    void refresh();

    VpnWorkbenchState& workbench_;
    ConnectAtStartSetting& setting_;
    QCheckBox* check_;
    WrappingText* note_;
};

}  // namespace tamrel::ui
