#pragma once

// The window bar across the top of the main screen: the brand plate with the brand mark, the
// wordmark, the account line under it, while an operation runs a progress spinner, and at the
// right end the one action of the window as a whole, "Settings". It sits above every card, so
// the settings are reached the same way signed in and signed out.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

namespace tamrel::ui {

class ElidedLabel;
class ProgressSpinner;

class WindowChromeBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowChromeBar(QWidget* parent = nullptr);

    // `email` is the signed-in user's e-mail, none when nobody is signed in.
    void setInputs(const std::optional<QString>& email, bool busy, bool compact);
    // What "Settings" does.
    void setSettingsAction(std::function<void()> action) { openSettings_ = std::move(action); }
    QToolButton* settingsButton() const { return settings_; }

    // The account line as given (before it is cut to fit) and as shown.
    QString accountLine() const;
    QString shownAccountLine() const;
    bool isSpinnerShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void nameSettings();

    class BrandPlate;
    class BrandWordmark;

    BrandPlate* plate_;
    BrandWordmark* wordmark_;
    ElidedLabel* account_;
    ProgressSpinner* spinner_;
    QToolButton* settings_;
    std::function<void()> openSettings_;
    bool compact_ = false;
};

}  // namespace tamrel::ui
