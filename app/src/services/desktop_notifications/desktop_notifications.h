#pragma once

// Notices the desktop shows outside the window, for what happened without the user asking
// (the window may be hidden behind others or minimised). Sending one never waits and never
// fails the caller: a desktop without a notification service just shows nothing.

#include <QString>
#include <memory>

namespace tamrel {

struct DesktopNotice {
    QString title;
    QString body;

    bool operator==(const DesktopNotice&) const = default;
};

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    virtual void show(const DesktopNotice& notice) = 0;
};

// The desktop's own notification service where the platform has one: the freedesktop.org
// service on the session bus on Linux, showing `iconPath` (a picture file, may be empty).
// Nothing on Windows, where the tray icon's balloon stands in.
std::unique_ptr<DesktopNotifications> createPlatformDesktopNotifications(const QString& iconPath);

}  // namespace tamrel
