#pragma once

// The file choice of "Save report…": Qt's own file dialog for saving, set inside the theme's
// dialog body so it opens in the window behind its modal barrier like every other dialog.
// "Save" (or Enter in the file name) takes the name; "Cancel" or Escape gives nothing.

#include <QFileDialog>
#include <QString>
#include <optional>

#include "solvek_surfaces.h"

namespace tamrel::ui {

class SaveReportDialog : public SolvekDialog {
    Q_OBJECT
public:
    // Opens in the home folder with `fileName` proposed; the file list is `fileArea` large.
    SaveReportDialog(const QString& fileName, QSize fileArea, QWidget* parent = nullptr);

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
