#pragma once

// Where the window system places windows by physical pixels itself (Windows), the window's outer
// frame is set exactly: the origin and size in logical pixels times the scale of the monitor
// nearest to the origin, each truncated toward zero (Qt would round 12.5 up to 13).

#include <QPoint>
#include <QSize>
#include <QWidget>

namespace tamrel::host {

// Places the outer frame of the created top-level `window`; false where the platform leaves
// placement to Qt (there HostWindow's frame fit is all there is).
bool PlaceOuterFrameNatively(QWidget& window, QPoint origin, QSize size);

}  // namespace tamrel::host
