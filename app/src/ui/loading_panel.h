#pragma once

// What the main screen shows until the stored session and settings are loaded: a glass panel
// with a small spinner followed by the status line.

#include <QString>

#include "ui/widgets/glass_panel.h"

class QLabel;

namespace tamrel::ui {

class LoadingPanel : public GlassPanel {
    Q_OBJECT
public:
    explicit LoadingPanel(bool compact, QWidget* parent = nullptr);

    void setInputs(const QString& status, bool compact);
    QString status() const;

private:
    QLabel* status_;
};

}  // namespace tamrel::ui
