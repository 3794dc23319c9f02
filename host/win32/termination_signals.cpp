#include "termination_signals.h"

#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace tamrel::host {
namespace {

// Set once before the handler is installed; read by the console's handler thread.
std::function<void()>* closeRequest = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    // The handler runs on a thread of its own; the window is closed on its thread, and the
    // process may end as soon as this returns, so wait for it.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, *closeRequest, Qt::BlockingQueuedConnection);
    }
    return TRUE;
}

}  // namespace

void CloseOnTerminationSignals(std::function<void()> onSignal) {
    closeRequest = new std::function<void()>(std::move(onSignal));
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace tamrel::host
