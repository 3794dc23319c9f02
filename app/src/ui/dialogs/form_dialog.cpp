#include "ui/dialogs/form_dialog.h"

#include <QBoxLayout>
#include <QCoreApplication>

#include "solvek_shell_style.h"
#include "ui/dialogs/dialog_keys.h"

namespace tamrel::ui {

FormDialog::FormDialog(const QString& title, QWidget* parent) : SolvekDialog(title, parent) {}

void FormDialog::setForm(const QList<QWidget*>& fields, const QString& confirmText) {
    auto* column = new QWidget;
    column->setFixedWidth(kContentWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kFieldGap);
    for (QWidget* field : fields) {
        layout->addWidget(field);
    }
    contentLayout()->addWidget(column);

    cancel_ = new QPushButton(QCoreApplication::translate("FormDialog", "Cancel"));
    confirm_ = new QPushButton(confirmText);
    setSolvekButtonVariant(cancel_, SolvekLiquidButtonVariant::text);
    setSolvekButtonVariant(confirm_, SolvekLiquidButtonVariant::filled);
    for (QPushButton* button : {cancel_, confirm_}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        addAction(button);
    }
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
    new DialogKeys(this, confirm_);

    QWidget* previous = nullptr;
    for (QWidget* next : fields + QList<QWidget*>{cancel_, confirm_}) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
}

}  // namespace tamrel::ui
