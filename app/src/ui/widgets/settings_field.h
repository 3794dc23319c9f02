#pragma once

// A single-line text field with a floating label. Bound to a controller's text when given one:
// typing writes the controller, and the controller's changes show in the field. A masked field
// shows "•" for every character and turns off the input method's corrections.

#include <QString>

#include "solvek_text_field.h"

namespace tamrel {
class TextFieldController;
}

namespace tamrel::ui {

enum class KeyboardType { text, email };

class SettingsField : public SolvekTextField {
    Q_OBJECT
public:
    SettingsField(TextFieldController* controller, const QString& label,
                  KeyboardType keyboard = KeyboardType::text, bool masked = false,
                  QWidget* parent = nullptr);
};

}  // namespace tamrel::ui
