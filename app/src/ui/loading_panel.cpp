#include "ui/loading_panel.h"

#include <QBoxLayout>
#include <QLabel>

#include "solvek_text_theme.h"
#include "ui/widgets/progress_spinner.h"
#include "ui/widgets/text_style.h"

namespace tamrel::ui {

LoadingPanel::LoadingPanel(bool compact, QWidget* parent)
    : GlassPanel(new QWidget, compact, parent),
      status_(styledLabel(QString(), SolvekTextRole::bodyMedium)) {
    setObjectName(QStringLiteral("loadingPanel"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(child());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new ProgressSpinner(22), 0, Qt::AlignVCenter);
    row->addWidget(status_, 1);
}

void LoadingPanel::setInputs(const QString& status, bool compact) {
    setCompact(compact);
    status_->setText(status);
    setAccessibleName(status);
}

QString LoadingPanel::status() const {
    return status_->text();
}

}  // namespace tamrel::ui
