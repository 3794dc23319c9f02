#pragma once

// The "Local port" row: the port apps reach the tunnel on, in a field to change it, "Apply" (or
// Enter in the field) to store a new one, and a note: why a value was refused or not stored,
// or, while a tunnel is up, that a change takes effect at the next connect.

#include "ui/settings/settings_row.h"

class QPushButton;

namespace tamrel {
class LocalPortSettings;
class VpnWorkbenchState;
}  // namespace tamrel

namespace tamrel::ui {

class SettingsField;

class LocalPortRow : public SettingsRow {
    Q_OBJECT
public:
    // Both outlive the row.
    LocalPortRow(VpnWorkbenchState& workbench, LocalPortSettings& port, QWidget* parent = nullptr);

    QList<QWidget*> focusOrder() const override;

    SettingsField* field() const { return field_; }
    QPushButton* applyButton() const { return apply_; }
    // The note under the field; "" when there is none.
    QString shownNote() const;

private:
    void refresh();
    void apply();

    VpnWorkbenchState& workbench_;
    LocalPortSettings& port_;
    SettingsField* field_;
    QPushButton* apply_;
    WrappingText* note_;
    // The stored port the field was last given: a new one (loaded, stored) replaces what the
    // field shows, and nothing else does, so typing is never overwritten.
    qint64 shownPort_ = 0;
};

}  // namespace tamrel::ui
