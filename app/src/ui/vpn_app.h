#pragma once

// The root of the user interface: holds the services composed once at start, applies the
// shell's look to the application and mounts the workbench as the one home screen, with a tray
// icon where the desktop has a tray.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "models/vpn_draft.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/language_choice_store.h"
#include "services/session_autostart/session_autostart.h"
#include "services/whitelist_ip_pruning_service.h"
#include "ui/language/app_language.h"
#include "ui/language/language_setting.h"
#include "ui/tray/system_tray.h"
#include "ui/tray/tray_balloon_notifications.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

class VpnWorkbench;

struct VpnAppServices {
    SettingsStore& settingsStore;
    AccountSessionStore& sessionStore;
    const AccountApi& accountApi;
    const RemoteWhitelistService& whitelistService;
    // Held, never handed on: nothing prunes the whitelist IP records yet.
    const ConnectTimeWhitelistIpPruningService& whitelistIpPruningService;
    XrayDesktopApi& desktopApi;
    // The desktop's own notification service; none where the platform has none, and the tray
    // icon's balloons stand in.
    DesktopNotifications* systemNotifications;
    RegionLatencyProbe& latencyProbe;
    TunnelProbe& tunnelProbe;
    ConnectivityEvents& connectivityEvents;
    // Blocking: used on a worker, so it outlives the application's last work.
    SessionAutostart& sessionAutostart;
};

class VpnApp {
public:
    VpnApp(VpnAppServices services, VpnDraft defaultDraft);

    // Applies title "Tamrel" and the dark shell theme (whatever the system prefers) to the
    // application (and the en-US locale, unless it speaks a language set with `useLanguage`),
    // then fills `view` with a new workbench and returns it (owned
    // by `view`). Where the desktop has a tray, the workbench gets a tray icon that goes with
    // it, once the window's first frame is on screen; the window it raises and closes is
    // `view`'s.
    VpnWorkbench* mount(QWidget* view);

    // The tray icon of the mounted workbench; none without a tray or once the workbench is gone.
    ui::SystemTray* tray() const { return tray_.data(); }

    const VpnAppServices& services() const { return services_; }

    // Started with the session (call before `mount`): where the desktop has a tray the window
    // stays hidden and the tray icon comes at once; without a tray `showWindow` shows it, as an
    // ordinary start does.
    void startMinimized(std::function<void()> showWindow) {
        minimized_ = true;
        showWindow_ = std::move(showWindow);
    }

    // The language the application speaks, already applied, and where a choice in Settings is
    // kept (call before `mount`; both outlive the application). Without it the application
    // speaks English and keeps no choice.
    void useLanguage(ui::AppLanguage& language, LanguageChoiceStore& store) {
        language_ = &language;
        languageStore_ = &store;
    }

    // The debug pass the workbench arms at start; off unless set.
    void setDebugAutoConnect(DebugAutoConnectConfig debugPass) {
        debugPass_ = std::move(debugPass);
    }

    // Texts the diagnostics report never shows (the whitelist key), besides the account's own
    // secrets.
    void withholdFromReports(QStringList texts) { withheld_ = std::move(texts); }

private:
    // Gives `workbench` a tray icon for `window` when the desktop has a tray; whether it did.
    bool addTray(VpnWorkbench* workbench, QWidget* window);

    // Keeps nothing: the language chosen lasts for this run.
    class UnkeptLanguageChoice final : public LanguageChoiceStore {
    public:
        QString load() const override { return {}; }
        QCoro::Task<> save(QString) override { co_return; }
    };

    VpnAppServices services_;
    ui::AppLanguage ownLanguage_;
    UnkeptLanguageChoice unkeptChoice_;
    ui::AppLanguage* language_ = &ownLanguage_;
    LanguageChoiceStore* languageStore_ = &unkeptChoice_;
    std::unique_ptr<ui::LanguageSetting> languageSetting_;
    QStringList withheld_;
    VpnDraft defaultDraft_;
    DebugAutoConnectConfig debugPass_;
    ui::TrayBalloonNotifications trayBalloons_;
    QPointer<ui::SystemTray> tray_;
    bool minimized_ = false;
    std::function<void()> showWindow_;
};

}  // namespace tamrel
