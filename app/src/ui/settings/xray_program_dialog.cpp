#include "ui/settings/xray_program_dialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace tamrel::ui {

namespace {

// A folder that is not there would be taken apart, its last name put into the file name field.
QString existingFolderOr(const QString& folder, const QString& fallback) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

}  // namespace

XrayProgramDialog::XrayProgramDialog(const QString& startFolder, QSize fileArea, QWidget* parent)
    : SolvekDialog(tr("Choose the Xray program"), parent),
      files_(new QFileDialog(this, QString(), existingFolderOr(startFolder, QDir::homePath()))) {
    setObjectName(QStringLiteral("xrayProgramDialog"));
    setAccessibleName(tr("Choose the Xray program"));
    // Set before anything else asks the dialog for its widgets, so it never tries the
    // platform's own.
    files_->setOption(QFileDialog::DontUseNativeDialog);
    files_->setWindowFlags(Qt::Widget);
    // Any name is taken as typed (a folder opens): the host's check says when there is no such
    // program. A file mode that checks existence itself would warn in a message box of its own,
    // a window outside the barrier with an event loop of its own.
    files_->setFileMode(QFileDialog::AnyFile);
    files_->setAcceptMode(QFileDialog::AcceptOpen);
    //: Button: takes the selected file as the Xray program
    files_->setLabelText(QFileDialog::Accept, tr("Choose"));
    files_->setLabelText(QFileDialog::Reject, tr("Cancel"));
    files_->setSizeGripEnabled(false);
    files_->setFixedSize(fileArea);
    // Found by its name, as the rest of the window's fields are.
    if (auto* name = files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setAccessibleName(tr("File name"));
    }
    contentLayout()->addWidget(files_);
    connect(files_, &QDialog::finished, this, [this](int result) {
        const QStringList chosen = files_->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            request_ = chosen.first();
            accept();
        } else {
            reject();
        }
    });
}

void XrayProgramDialog::showEvent(QShowEvent* event) {
    SolvekDialog::showEvent(event);
    // Typing a path is the quickest choice: the file name field has the focus first.
    if (auto* name = files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus(Qt::PopupFocusReason);
    }
}

}  // namespace tamrel::ui
