#pragma once

// The "Language" row: the system's language or one Tamrel offers, applied at once, and why a
// choice could not be kept for the next start.

#include "solvek_select_field.h"
#include "ui/settings/settings_row.h"

namespace tamrel::ui {

class LanguageSetting;

class LanguageRow : public SettingsRow {
    Q_OBJECT
public:
    // `setting` outlives the row.
    explicit LanguageRow(LanguageSetting& setting, QWidget* parent = nullptr);

    QList<QWidget*> focusOrder() const override;

    SolvekSelectField<QString>* field() const { return field_; }
    // The note under the field; "" when there is none.
    QString shownNote() const;

private:
    void refresh();

    LanguageSetting& setting_;
    SolvekSelectField<QString>* field_;
    WrappingText* note_;
};

}  // namespace tamrel::ui
