#pragma once

// The tray icon: shows the tunnel's state as the workbench has it, and offers in its menu
// connect or disconnect, what the check through the tunnel found, the regions (a few of them,
// and "All regions…" for the window's list when the account has more), "Show Tamrel" and
// "Quit". A click on the icon brings the window to the front. Everything it does goes through
// the workbench controller, as the window's controls do.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "services/desktop_notifications/desktop_notifications.h"
#include "ui/tray/tray_view.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::ui {

class SystemTray : public QObject {
    Q_OBJECT
public:
    // Whether the desktop shows tray icons now; without a tray none is made.
    static bool isAvailable();

    // Tray hosts may ask to show the region menu more than once per opening and may never say
    // that it closed; without word of its end it counts as open for this long after it was last
    // shown. Longer than a latency round, so a menu held open sees the round after the first.
    static constexpr std::chrono::milliseconds kRegionMenuOpenLimit{90000};

    // Shows the icon for `controller`'s state from now on. `window` is what a click and "Show
    // Tamrel" bring to the front and what "Quit" closes (closing it ends the program).
    SystemTray(VpnWorkbenchState& controller, QWidget* window, QObject* parent = nullptr,
               std::chrono::milliseconds regionMenuOpenLimit = kRegionMenuOpenLimit);
    ~SystemTray() override;

    // Text shown after a region's label in the region menu (for example its round-trip time);
    // an empty text removes it.
    void setRegionNote(const QString& regionId, const QString& note);
    // What "All regions…" does once the window is in front: opens the window's region list.
    void setOpenRegionList(std::function<void()> openRegionList) {
        openRegionList_ = std::move(openRegionList);
    }

    // A balloon at the icon, for desktops without a notification service of their own.
    void showBalloon(const DesktopNotice& notice);

    const TrayView& view() const { return view_; }
    QSystemTrayIcon& icon() { return icon_; }
    QMenu& menu() { return *menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showRegions();
    // The region menu as one list for the latency measuring: one start, one end.
    void regionMenuShown();
    void regionMenuGone();
    void bringWindowToFront();
    void openAllRegions();

    QPointer<VpnWorkbenchState> controller_;
    QPointer<QWidget> window_;
    RegionNotes notes_;
    TrayView view_;
    std::optional<TrayStatus> shownStatus_;
    // Declared before the icon, which refers to it until the icon has gone.
    std::unique_ptr<QMenu> menu_;
    QAction* tunnelAction_ = nullptr;
    // Says only; never chosen.
    QAction* tunnelCheckNote_ = nullptr;
    QMenu* regionMenu_ = nullptr;
    QAction* showAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QList<TrayRegionItem> shownRegions_;
    bool shownMoreRegions_ = false;
    std::function<void()> openRegionList_;
    bool regionMenuOpen_ = false;
    QTimer regionMenuOpenLimit_;
    QSystemTrayIcon icon_;
};

}  // namespace tamrel::ui
