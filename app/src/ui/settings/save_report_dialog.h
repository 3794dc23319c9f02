#pragma once

// The file choice of "Save report…": the in-window file dialog for saving, in the home folder
// with the report's name proposed.

#include "ui/settings/in_window_file_dialog.h"

namespace tamrel::ui {

class SaveReportDialog : public InWindowFileDialog {
    Q_OBJECT
public:
    // Proposes `fileName`; the file list is `fileArea` large.
    SaveReportDialog(const QString& fileName, QSize fileArea, QWidget* parent = nullptr);
};

}  // namespace tamrel::ui
