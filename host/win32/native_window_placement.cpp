/*
 * Converts a logical origin and size to physical pixels with the scale of the monitor nearest the
 * origin, then hands them to SetWindowPos without changing stacking order or activation; true
 * means that call succeeded.
 */
#include "native_window_placement.h"

#include <shellscalingapi.h>
#include <windows.h>

namespace tamrel::host {

bool PlaceOuterFrameNatively(QWidget& window, QPoint origin, QSize size) {
    auto* handle = reinterpret_cast<HWND>(window.winId());
    const HMONITOR monitor =
        MonitorFromPoint(POINT{origin.x(), origin.y()}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        dpiX = 96;
    }
    // 96 dpi is scale 1, so at 144 dpi a width of 801 becomes 1201, its fraction dropped.
    const double scale = dpiX / 96.0;
    const auto physical = [scale](int logical) {
        return static_cast<int>(logical * scale);
    };
    // The rectangle SetWindowPos takes is the outer frame's.
    return SetWindowPos(handle, nullptr, physical(origin.x()), physical(origin.y()),
                        physical(size.width()), physical(size.height()),
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace tamrel::host
