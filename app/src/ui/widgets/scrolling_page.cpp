#include "ui/widgets/scrolling_page.h"

#include <QBoxLayout>
#include <QFrame>

namespace tamrel::ui {

QWidget* makeScrollingPage(QWidget* bar, QScrollArea* scroll, QWidget* column) {
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(column);
    // setWidget turned the column's own fill on.
    for (QWidget* layer : {static_cast<QWidget*>(scroll), scroll->viewport(), column}) {
        layer->setAutoFillBackground(false);
        layer->setAttribute(Qt::WA_NoSystemBackground);
    }

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
    return page;
}

}  // namespace tamrel::ui
