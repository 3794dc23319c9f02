#include "services/desktop_notifications/desktop_notifications.h"

namespace tamrel {

// Windows has no notification service the program can reach without its tray icon: the tray's
// balloon shows the notices there.
std::unique_ptr<DesktopNotifications> createPlatformDesktopNotifications(
    const QString& /*iconPath*/) {
    return nullptr;
}

}  // namespace tamrel
