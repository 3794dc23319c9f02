#include "ui/settings/save_report_dialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>

namespace tamrel::ui {

SaveReportDialog::SaveReportDialog(const QString& fileName, QSize fileArea, QWidget* parent)
    : SolvekDialog(tr("Save the diagnostics report"), parent),
      files_(new QFileDialog(this, QString(), QDir::homePath())) {
    setObjectName(QStringLiteral("saveReportDialog"));
    setAccessibleName(tr("Save the diagnostics report"));
    // Set before anything else asks the dialog for its widgets, so it never tries the
    // platform's own.
    files_->setOption(QFileDialog::DontUseNativeDialog);
    // Its question about replacing a file would be a message box of its own, a window outside
    // the barrier; the name was typed or picked on purpose.
    files_->setOption(QFileDialog::DontConfirmOverwrite);
    files_->setWindowFlags(Qt::Widget);
    files_->setFileMode(QFileDialog::AnyFile);
    files_->setAcceptMode(QFileDialog::AcceptSave);
    //: Button: saves the report under the chosen name
    files_->setLabelText(QFileDialog::Accept, tr("Save"));
    files_->setLabelText(QFileDialog::Reject, tr("Cancel"));
    files_->setSizeGripEnabled(false);
    files_->setFixedSize(fileArea);
    files_->selectFile(fileName);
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

void SaveReportDialog::showEvent(QShowEvent* event) {
    SolvekDialog::showEvent(event);
    if (auto* name = files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus(Qt::PopupFocusReason);
    }
}

}  // namespace tamrel::ui
