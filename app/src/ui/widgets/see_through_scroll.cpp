#include "ui/widgets/see_through_scroll.h"

#include <QFrame>

namespace tamrel::ui {

void setSeeThroughScrollColumn(QScrollArea* scroll, QWidget* column) {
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
}

}  // namespace tamrel::ui
