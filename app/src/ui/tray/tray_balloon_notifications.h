#pragma once

// Notices as balloons at the tray icon, where the desktop has no notification service the
// program can reach (Windows). Without a tray they are not shown.

#include <QPointer>

#include "foundation/shown_text.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "ui/tray/system_tray.h"

namespace tamrel::ui {

class TrayBalloonNotifications final : public DesktopNotifications {
public:
    // The tray to show them at from now on; they stop when it goes.
    void showThrough(SystemTray* tray) { tray_ = tray; }

    void show(const DesktopNotice& notice) override {
        if (tray_)
            tray_->showBalloon({shownText(notice.title), shownText(notice.body)});
    }

private:
    QPointer<SystemTray> tray_;
};

}  // namespace tamrel::ui
