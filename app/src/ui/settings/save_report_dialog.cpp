#include "ui/settings/save_report_dialog.h"

#include <QDir>

namespace tamrel::ui {

SaveReportDialog::SaveReportDialog(const QString& fileName, QSize fileArea, QWidget* parent)
    : InWindowFileDialog(tr("Save the diagnostics report"), QDir::homePath(),
                         QFileDialog::AcceptSave,
                         //: Button: saves the report under the chosen name
                         tr("Save"), fileArea, parent) {
    setObjectName(QStringLiteral("saveReportDialog"));
    files()->selectFile(fileName);
}

}  // namespace tamrel::ui
