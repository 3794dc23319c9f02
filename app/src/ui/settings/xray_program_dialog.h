#pragma once

// The file choice of "Choose…" in the settings: Qt's own file dialog, set inside the theme's
// dialog body so it opens in the window behind its modal barrier like every other dialog (the
// platform's dialog would be a window of its own). It lists every file: whether one is an Xray
// Tamrel can use is the host's check to say. "Choose" (or Enter in the file name) takes the
// file; "Cancel" or Escape gives nothing.

#include <QFileDialog>
#include <QString>
#include <optional>

#include "solvek_surfaces.h"

namespace tamrel::ui {

class XrayProgramDialog : public SolvekDialog {
    Q_OBJECT
public:
    // Opens in `startFolder` (the home folder when it is empty or not there); the file list is
    // `fileArea` large.
    XrayProgramDialog(const QString& startFolder, QSize fileArea, QWidget* parent = nullptr);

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
