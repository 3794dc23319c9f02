#include "ui/settings/in_window_file_dialog.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace tamrel::ui {

namespace {

QLineEdit* fileNameField(QFileDialog* files) {
    return files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

InWindowFileDialog::InWindowFileDialog(const QString& title, const QString& folder,
                                       QFileDialog::AcceptMode mode, const QString& acceptLabel,
                                       QSize fileArea, QWidget* parent)
    : SolvekDialog(title, parent), files_(new QFileDialog(this, QString(), folder)) {
    setAccessibleName(title);
    // Set before anything else asks the dialog for its widgets, so it never tries the
    // platform's own.
    files_->setOption(QFileDialog::DontUseNativeDialog);
    // Its question about replacing a file would be a message box of its own; a name typed or
    // picked for saving is meant.
    files_->setOption(QFileDialog::DontConfirmOverwrite);
    files_->setWindowFlags(Qt::Widget);
    files_->setFileMode(QFileDialog::AnyFile);
    files_->setAcceptMode(mode);
    files_->setLabelText(QFileDialog::Accept, acceptLabel);
    files_->setLabelText(QFileDialog::Reject, tr("Cancel"));
    files_->setSizeGripEnabled(false);
    files_->setFixedSize(fileArea);
    // Found by its name, as the rest of the window's fields are.
    if (QLineEdit* name = fileNameField(files_)) {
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

void InWindowFileDialog::showEvent(QShowEvent* event) {
    SolvekDialog::showEvent(event);
    // Typing a path is the quickest choice.
    if (QLineEdit* name = fileNameField(files_)) {
        name->setFocus(Qt::PopupFocusReason);
    }
}

}  // namespace tamrel::ui
