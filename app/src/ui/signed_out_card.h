#pragma once

// The sign-in card: title, status note, the e-mail and password fields, "Sign in" and, while a
// tunnel still runs, "Disconnect local route". Enter in a field signs in.

#include <QString>
#include <functional>

#include "ui/widgets/glass_panel.h"

class QPushButton;

namespace tamrel {
class TextFieldController;
}

namespace tamrel::ui {

class SectionTitle;
class SettingsField;
class StatusNote;

class SignedOutCard : public GlassPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> signIn;
        std::function<void()> disconnect;
    };

    SignedOutCard(TextFieldController& email, TextFieldController& password, Actions actions,
                  bool compact, QWidget* parent = nullptr);

    // "Disconnect local route" is shown only while `running`.
    void setInputs(bool busy, bool running, const QString& status, bool compact);

    SettingsField* emailField() const { return email_; }
    SettingsField* passwordField() const { return password_; }
    QPushButton* signInButton() const { return signIn_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    StatusNote* statusNote() const { return note_; }

private:
    SectionTitle* title_;
    StatusNote* note_;
    SettingsField* email_;
    SettingsField* password_;
    QPushButton* signIn_;
    QPushButton* disconnect_;
};

}  // namespace tamrel::ui
