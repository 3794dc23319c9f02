#include "services/desktop_notifications/linux/freedesktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "foundation/shown_text.h"

namespace tamrel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kApplicationName = QStringLiteral("Tamrel");
// The server's own display time.
constexpr int kServerDefaultTimeout = -1;

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QString iconPath)
    : appIcon_(iconPath.isEmpty() ? QString() : QUrl::fromLocalFile(iconPath).toString()) {}

void FreedesktopNotifications::show(const DesktopNotice& notice) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Each notice stands alone (replaces none); no actions.
    const uint replacesId = 0;
    // Notices often carry what the service or the core said.
    notify << kApplicationName << replacesId << appIcon_ << shownText(notice.title)
           << shownText(notice.body) << QStringList() << QVariantMap() << kServerDefaultTimeout;
    // The answer (the notice's id) is of no use; a missing service only shows nothing.
    bus.send(notify);
}

std::unique_ptr<DesktopNotifications> createPlatformDesktopNotifications(const QString& iconPath) {
    return std::make_unique<FreedesktopNotifications>(iconPath);
}

}  // namespace tamrel
