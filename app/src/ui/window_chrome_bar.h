#pragma once

// The window bar across the top of the main screen: the brand plate with the brand mark, the
// wordmark, the account line under it and, while an operation runs, a progress spinner. It has
// no actions.

#include <QString>
#include <QWidget>
#include <optional>

namespace tamrel::ui {

class ElidedLabel;
class ProgressSpinner;

class WindowChromeBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowChromeBar(QWidget* parent = nullptr);

    // `email` is the signed-in user's e-mail, none when nobody is signed in.
    void setInputs(const std::optional<QString>& email, bool busy, bool compact);

    // The account line as given (before it is cut to fit) and as shown.
    QString accountLine() const;
    QString shownAccountLine() const;
    bool isSpinnerShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class BrandPlate;
    class BrandWordmark;

    BrandPlate* plate_;
    BrandWordmark* wordmark_;
    ElidedLabel* account_;
    ProgressSpinner* spinner_;
    bool compact_ = false;
};

}  // namespace tamrel::ui
