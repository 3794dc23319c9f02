#pragma once

// The window is placed by its outer frame, as the user sees it: the origin is the frame's top-left
// corner and the size includes the title bar and borders. Qt sizes a window by its content, so
// the content is the outer size less the frame, once the window system tells the frame.

#include <QMargins>
#include <QSize>

namespace tamrel::host {

// The content size that gives a window with `frame` the outer size `outer` (never negative).
QSize ContentSizeForOuterSize(QSize outer, QMargins frame);

}  // namespace tamrel::host
