#pragma once

// The "Start with your session" row: a check box that has Tamrel start, in the tray, when the
// user logs in. It shows whether the entry that does it is there, looked at as the panel opens,
// and why a change did not happen.

#include "ui/settings/settings_row.h"

class QCheckBox;

namespace tamrel {
class StartWithSessionSettings;
}  // namespace tamrel

namespace tamrel::ui {

class StartWithSessionRow : public SettingsRow {
    Q_OBJECT
public:
    // `setting` outlives the row.
    explicit StartWithSessionRow(StartWithSessionSettings& setting, QWidget* parent = nullptr);

    // Looks whether the entry is there: the user may have removed it outside Tamrel.
    void opened() override;
    QList<QWidget*> focusOrder() const override;

    QCheckBox* checkBox() const { return check_; }
    // The note under the check box; "" when there is none.
    QString shownNote() const;

private:
    void refresh();

    StartWithSessionSettings& setting_;
    QCheckBox* check_;
    WrappingText* note_;
};

}  // namespace tamrel::ui
