#pragma once

// A scroll area over the scaffold: no frame, no horizontal scrolling, never focused, and every
// layer see-through so the background shows through the scrolling column.

#include <QScrollArea>
#include <QWidget>

namespace tamrel::ui {

// Makes `scroll` scroll `column` vertically, the column as wide as the viewport.
void setSeeThroughScrollColumn(QScrollArea* scroll, QWidget* column);

}  // namespace tamrel::ui
