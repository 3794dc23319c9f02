#include "ui/widgets/settings_field.h"

#include <QLineEdit>

#include "workbench/text_field_controller.h"

namespace tamrel::ui {

SettingsField::SettingsField(TextFieldController* controller, const QString& label,
                             KeyboardType keyboard, bool masked, QWidget* parent)
    : SolvekTextField({label, {}}, parent) {
    setMasked(masked);
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (keyboard == KeyboardType::email) {
        hints |= Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    }
    if (masked) {
        // No predictions or substitutions: they would change what the user typed.
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                 Qt::ImhHiddenText;
    }
    lineEdit()->setInputMethodHints(hints);
    // The line edit takes the focus, so it carries the name that a screen reader reads.
    lineEdit()->setAccessibleName(label);
    if (controller == nullptr) {
        return;
    }
    setText(controller->text());
    // Each side writes the other only when the texts differ, so the two never ping-pong and the
    // cursor stays where the user left it.
    connect(lineEdit(), &QLineEdit::textChanged, controller,
            [controller](const QString& text) { controller->setText(text); });
    connect(controller, &TextFieldController::textChanged, this, [this](const QString& text) {
        if (this->text() != text) {
            setText(text);
        }
    });
}

}  // namespace tamrel::ui
