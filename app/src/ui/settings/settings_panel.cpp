#include "ui/settings/settings_panel.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/modal_barrier.h"
#include "ui/settings/settings_row.h"

namespace tamrel::ui {

SettingsPanel::SettingsPanel(QList<SettingsRow*> rows, QWidget* parent)
    : SolvekDialog(tr("Settings"), parent),
      rows_(std::move(rows)),
      close_(new QPushButton(tr("Close"))) {
    setObjectName(QStringLiteral("settingsPanel"));
    setAccessibleName(tr("Settings"));
    auto* column = new QWidget;
    column->setFixedWidth(kContentWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowGap);
    for (SettingsRow* row : rows_) {
        layout->addWidget(row);
    }
    // The rows scroll when the window is too low for all of them; "Close" stays in reach.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the rows' controls, which it scrolls into view; the area itself takes none.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(column);
    scroll->setMinimumHeight(0);
    // Room for the bar beside the rows, so that scrolling never cuts them.
    scroll->setFixedWidth(kContentWidth + scroll->verticalScrollBar()->sizeHint().width());
    contentLayout()->addWidget(scroll);

    setSolvekButtonVariant(close_, SolvekLiquidButtonVariant::text);
    close_->setAccessibleName(close_->text());
    close_->setAutoDefault(false);
    addAction(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Each row acts on its own: Enter in a row's field is that row's (the port's "Apply"), never
    // the panel's.
    new DialogKeys(this, nullptr);

    QWidget* previous = nullptr;
    for (SettingsRow* row : rows_) {
        for (QWidget* next : row->focusOrder()) {
            if (previous != nullptr) {
                setTabOrder(previous, next);
            }
            previous = next;
        }
    }
    if (previous != nullptr) {
        setTabOrder(previous, close_);
    }
}

void SettingsPanel::focusRow(const QString& objectName) {
    for (SettingsRow* row : rows_) {
        if (row->objectName() == objectName && !row->focusOrder().isEmpty()) {
            row->focusOrder().first()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QPointer<ModalBarrier> openSettingsPanel(QWidget* host, QList<SettingsRow*> rows) {
    auto* panel = new SettingsPanel(std::move(rows));
    auto* barrier = new ModalBarrier(host, panel);
    QObject::connect(panel, &QDialog::finished, barrier, &QObject::deleteLater);
    barrier->open();
    for (SettingsRow* row : panel->rows()) {
        row->opened();
    }
    return barrier;
}

}  // namespace tamrel::ui
