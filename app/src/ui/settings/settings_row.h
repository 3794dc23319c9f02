#pragma once

// One setting of the settings panel, on a glass row: its title, a line on what it is for, and
// under them what the setting shows and offers. A row reads its own sources and rebuilds itself
// when they change; the panel only stacks rows and tells them when it opens.

#include <QList>
#include <QString>

#include "solvek_glass_panel.h"

class QBoxLayout;
class QLabel;

namespace tamrel::ui {

class WrappingText;

class SettingsRow : public SolvekGlassPanel {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const QString& description, QWidget* parent = nullptr);

    // The panel has just opened (again): a row whose value lies outside Tamrel asks for it now.
    virtual void opened() {}
    // The row's controls, in the order Tab visits them.
    virtual QList<QWidget*> focusOrder() const = 0;

    QString title() const;

protected:
    // Where a row puts what it shows, under the description.
    QBoxLayout* body() const { return body_; }
    // Shows `text` in the row's small note line (a problem in the danger colour, else muted),
    // read out as it is; the line is hidden while there is nothing to say.
    void showNote(WrappingText* note, const QString& text, bool problem = true);

private:
    QLabel* title_;
    WrappingText* description_;
    QBoxLayout* body_;
};

}  // namespace tamrel::ui
