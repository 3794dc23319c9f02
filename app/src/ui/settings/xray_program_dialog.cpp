#include "ui/settings/xray_program_dialog.h"

#include <QDir>
#include <QFileInfo>

namespace tamrel::ui {

namespace {

// A folder that is not there would be taken apart, its last name put into the file name field.
QString existingFolderOr(const QString& folder, const QString& fallback) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

}  // namespace

XrayProgramDialog::XrayProgramDialog(const QString& startFolder, QSize fileArea, QWidget* parent)
    : InWindowFileDialog(tr("Choose the Xray program"),
                         existingFolderOr(startFolder, QDir::homePath()), QFileDialog::AcceptOpen,
                         //: Button: takes the selected file as the Xray program
                         tr("Choose"), fileArea, parent) {
    setObjectName(QStringLiteral("xrayProgramDialog"));
}

}  // namespace tamrel::ui
