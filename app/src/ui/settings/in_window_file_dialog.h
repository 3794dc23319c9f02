#pragma once

// Qt's own file dialog set inside the theme's dialog body, so that it opens in the window behind
// its modal barrier like every other dialog (the platform's dialog would be a window of its own).
// The file name field has the focus first; the accept button (or Enter in the file name) takes
// the name, "Cancel" or Escape gives nothing. What a name is good for is the caller's to say.

#include <QFileDialog>
#include <QString>
#include <optional>

#include "solvek_surfaces.h"

namespace tamrel::ui {

class InWindowFileDialog : public SolvekDialog {
    Q_OBJECT
public:
    // Titled `title`, in `folder`, with `acceptLabel` on the accept button; the file list is
    // `fileArea` large. Any name is taken as typed: a mode that checks a name itself would ask
    // or warn in a message box of its own, a window outside the barrier.
    InWindowFileDialog(const QString& title, const QString& folder, QFileDialog::AcceptMode mode,
                       const QString& acceptLabel, QSize fileArea, QWidget* parent);

    // The file once chosen; nothing otherwise.
    const std::optional<QString>& request() const { return request_; }
    QFileDialog* files() const { return files_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFileDialog* files_;
    std::optional<QString> request_;
};

}  // namespace tamrel::ui
