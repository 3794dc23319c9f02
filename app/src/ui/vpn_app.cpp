#include "ui/vpn_app.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "solvek_shell_theme.h"
#include "ui/after_first_frame.h"
#include "ui/vpn_workbench.h"

namespace tamrel {

namespace {

const QString kTitle = QStringLiteral("Tamrel");

}  // namespace

VpnApp::VpnApp(VpnAppServices services, VpnDraft defaultDraft)
    : services_(services), defaultDraft_(std::move(defaultDraft)) {}

VpnWorkbench* VpnApp::mount(QWidget* view) {
    QApplication::setApplicationDisplayName(kTitle);
    // The shell theme is dark only and sets its own palette, so the system's light or dark
    // preference never shows through.
    SolvekShellTheme::install();
    if (language_ == &ownLanguage_)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    languageSetting_ = std::make_unique<ui::LanguageSetting>(*language_, *languageStore_);
    view->window()->setWindowTitle(kTitle);

    DesktopNotifications& notifications =
        services_.systemNotifications != nullptr ? *services_.systemNotifications : trayBalloons_;
    auto* workbench = new VpnWorkbench(
        WorkbenchServices{services_.settingsStore, services_.sessionStore, services_.accountApi,
                          services_.whitelistService, services_.desktopApi, notifications,
                          services_.latencyProbe, services_.tunnelProbe,
                          services_.connectivityEvents},
        services_.sessionAutostart, *languageSetting_, defaultDraft_, view, debugPass_);
    workbench->withholdFromReports(withheld_);
    QWidget* window = view->window();
    if (minimized_) {
        // No frame to wait for: the window shows only when there is no tray to stay in.
        QTimer::singleShot(0, workbench, [this, workbench, window] {
            if (!addTray(workbench, window) && showWindow_)
                showWindow_();
        });
    } else {
        // Without a tray the program is the window alone. Looking for one and setting the icon
        // up talk to the desktop over D-Bus, which the first frame need not wait for.
        ui::runAfterFirstFrame(*view, workbench,
                               [this, workbench, window] { addTray(workbench, window); });
    }
    QLayout* layout = view->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(workbench);
    return workbench;
}

bool VpnApp::addTray(VpnWorkbench* workbench, QWidget* window) {
    if (!ui::SystemTray::isAvailable())
        return false;
    tray_ = new ui::SystemTray(workbench->controller(), window, workbench);
    tray_->setOpenRegionList([workbench] { workbench->openRegionList(); });
    trayBalloons_.showThrough(tray_);
    return true;
}

}  // namespace tamrel
