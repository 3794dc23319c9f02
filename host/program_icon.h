#pragma once

// The window's icon: the program's own icon on Windows (the icon resource, which Explorer and
// the taskbar show too), the brand mark beside the application library elsewhere.

#include <QIcon>
#include <QString>

namespace tamrel::host {

// Null when there is none to show; the window then keeps the system's default.
QIcon ProgramIcon(const QString& dataFolder);

}  // namespace tamrel::host
