#include "solvek_window_translucency.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#ifdef TAMREL_SHELL_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace tamrel {

namespace {

#ifdef TAMREL_SHELL_HAS_XCB
// The screen number in DISPLAY (":1.2" names screen 2; ":1" screen 0).
int displayScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const auto dot = display.lastIndexOf('.');
    const auto colon = display.lastIndexOf(':');
    return dot > colon ? display.mid(dot + 1).toInt() : 0;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool compositingManagerRuns(xcb_connection_t* connection) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom == nullptr) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool runs = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return runs;
}
#endif

}  // namespace

bool solvekTranslucentWindowsShow() {
#ifdef TAMREL_SHELL_HAS_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr && x11->connection() != nullptr &&
               compositingManagerRuns(x11->connection());
    }
#endif
    // Wayland, Windows and macOS always composite; offscreen rendering keeps the alpha.
    return true;
}

}  // namespace tamrel
