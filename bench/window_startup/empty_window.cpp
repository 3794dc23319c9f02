// The floor of the start-up benchmark: an empty Qt Widgets window of Tamrel's size and place,
// started as Tamrel is, with the same timing lines (host/startup_trace.h).

#include <QApplication>
#include <QWidget>

#include "startup_trace.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setGeometry(10, 10, 1280, 720);
    window.winId();  // makes the native window, hidden, as the host does
    tamrel::host::InstallStartupTrace(window);
    window.show();
    return QApplication::exec();
}
