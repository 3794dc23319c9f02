#include "native_window_placement.h"

namespace tamrel::host {

// X11 and Wayland place a window through its window manager; Qt's placement is all there is.
bool PlaceOuterFrameNatively(QWidget&, QPoint, QSize) {
    return false;
}

}  // namespace tamrel::host
