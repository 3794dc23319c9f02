#pragma once

// The file choice of "Choose…" in the settings: the in-window file dialog, listing every file:
// whether one is an Xray Tamrel can use is the host's check to say.

#include "ui/settings/in_window_file_dialog.h"

namespace tamrel::ui {

class XrayProgramDialog : public InWindowFileDialog {
    Q_OBJECT
public:
    // Opens in `startFolder` (the home folder when it is empty or not there); the file list is
    // `fileArea` large.
    XrayProgramDialog(const QString& startFolder, QSize fileArea, QWidget* parent = nullptr);
};

}  // namespace tamrel::ui
