#pragma once

// Notices through the freedesktop.org notification service (org.freedesktop.Notifications) on
// the session bus.

#include <QString>

#include "services/desktop_notifications/desktop_notifications.h"

namespace tamrel {

class FreedesktopNotifications final : public DesktopNotifications {
public:
    // `iconPath`: a picture file shown with each notice; empty for none.
    explicit FreedesktopNotifications(QString iconPath);

    // Sent without waiting for the answer; without a session bus nothing is sent.
    void show(const DesktopNotice& notice) override;

private:
    QString appIcon_;
};

}  // namespace tamrel
