#pragma once

// The settings panel: the theme's dialog body titled "Settings", holding one glass row per
// setting and "Close". It opens over the window like the other dialogs and is not waited for:
// each row acts on its own sources, so the panel itself has no answer.

#include <QList>
#include <QPointer>
#include <QPushButton>

#include "solvek_surfaces.h"

namespace tamrel::ui {

class ModalBarrier;
class SettingsRow;

class SettingsPanel : public SolvekDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 440;
    static constexpr int kRowGap = 12;

    // Takes the rows, shown in their order; Tab runs through them and then to "Close".
    explicit SettingsPanel(QList<SettingsRow*> rows, QWidget* parent = nullptr);

    const QList<SettingsRow*>& rows() const { return rows_; }
    QPushButton* closeButton() const { return close_; }
    // Gives the first control of the row named `objectName` the focus.
    void focusRow(const QString& objectName);

private:
    QList<SettingsRow*> rows_;
    QPushButton* close_;
};

// Opens the panel with `rows` over `host` and tells each row it opened. The panel goes once it
// is closed (Close, Escape or a click outside); the result is null from then on.
QPointer<ModalBarrier> openSettingsPanel(QWidget* host, QList<SettingsRow*> rows);

}  // namespace tamrel::ui
