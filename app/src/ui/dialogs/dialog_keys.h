#pragma once

// Enter and Escape in a dialog as people expect them from a form: Enter presses the focused
// button, or else, from a field, the dialog's primary button, and only while that button is
// enabled; Escape cancels. Without a primary button, Enter in a field is the field's alone.

#include <QObject>
#include <QPointer>

class QDialog;
class QPushButton;

namespace tamrel::ui {

class DialogKeys : public QObject {
public:
    // Belongs to `dialog`; `primary` may be null.
    DialogKeys(QDialog* dialog, QPushButton* primary);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* dialog_;
    QPointer<QPushButton> primary_;
};

}  // namespace tamrel::ui
