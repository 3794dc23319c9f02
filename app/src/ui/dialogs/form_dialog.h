#pragma once

// The frame the workbench's small forms share: a column of fields of one width, then "Cancel"
// (rejects) and one filled confirming button, in that tab order after the fields. The confirming
// button calls `confirm()`, which accepts the dialog only when the form is complete; Enter in a
// field presses it, Escape cancels.

#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "solvek_surfaces.h"

namespace tamrel::ui {

class FormDialog : public SolvekDialog {
public:
    static constexpr int kContentWidth = 420;
    static constexpr int kFieldGap = 14;

    FormDialog(const QString& title, QWidget* parent);

    QPushButton* cancelButton() const { return cancel_; }

protected:
    QPushButton* confirmButton() const { return confirm_; }
    // Called once, from the derived constructor, once the fields exist: the buttons are made
    // after them, so that the fields come first in the focus chain.
    void setForm(const QList<QWidget*>& fields, const QString& confirmText);
    virtual void confirm() = 0;

private:
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace tamrel::ui
