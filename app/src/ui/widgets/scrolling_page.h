#pragma once

// A page over the scaffold: a bar on top and, below it, a column that scrolls vertically. No
// frame, no horizontal scrolling, the scroll area never focused, and every layer see-through so
// the background shows through the scrolling column.

#include <QScrollArea>
#include <QWidget>

namespace tamrel::ui {

// The page holding `bar` over `scroll`, which scrolls `column` (as wide as the viewport).
QWidget* makeScrollingPage(QWidget* bar, QScrollArea* scroll, QWidget* column);

}  // namespace tamrel::ui
