// The application library's entry: reads the configuration, composes the services once and mounts
// the application in the host's view.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app_entry.h"
#include "binary_messenger.h"
#include "configuration/app_configuration.h"
#include "configuration/build_configuration.h"
#include "method_channel.h"
#include "services/account_api.h"
#include "services/account_session_store.h"
#include "services/connectivity_events/connectivity_events.h"
#include "services/desktop_notifications/desktop_notifications.h"
#include "services/https_exchange.h"
#include "services/language_choice_store.h"
#include "services/preferences_store.h"
#include "services/region_latency_probe.h"
#include "services/remote_whitelist_service.h"
#include "services/runtime_paths.h"
#include "services/session_autostart/session_autostart.h"
#include "services/session_protection/session_protector.h"
#include "services/settings_store.h"
#include "services/tunnel_probe.h"
#include "services/whitelist_ip_pruning_service.h"
#include "services/xray_desktop_api.h"
#include "ui/language/app_language.h"
#include "ui/vpn_app.h"
#include "ui/vpn_workbench.h"
#include "workbench/debug_auto_connect.h"

namespace tamrel {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kRequestTimeout = 12s;
constexpr std::chrono::milliseconds kProbeTimeout = 10s;

HttpsOptions httpsOptions(const AppConfiguration& configuration) {
    HttpsOptions options;
    options.extraCaTrust = configuration.extraCaTrust;
    return options;
}

// The first connectivity-check endpoint, the one the debug pass probes first.
QUrl tunnelCheckUrl(const AppConfiguration& configuration) {
    return QUrl(configuration.connectivityCheckUrls.value(0) + QStringLiteral("/generate_204"));
}

// The window's icon beside the application library, shown with the desktop's notices; empty
// when it is not there.
QString notificationIconPath() {
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/Tamrel.png"));
    return QFileInfo::exists(path) ? path : QString();
}

// The program this library runs in: what the start with the session starts.
std::filesystem::path runningProgram() {
    const QString path = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The services, in the order they are built. Created once per start and never reconfigured.
struct Composition {
    Composition(const AppConfiguration& configuration, engine::BinaryMessenger& messenger)
        : preferences(defaultPreferencesFilePath()),
          protector(createPlatformSessionProtector(tamrelApplicationSupportDirectoryPath())),
          settingsStore(preferences, buildVpnDraftDefaults()),
          sessionStore(preferences, *protector,
                       QDir(tamrelApplicationSupportDirectoryPath())
                           .filePath(QStringLiteral("session.seal"))),
          accountApi(configuration.accountServiceUrl, kRequestTimeout, httpsOptions(configuration)),
          whitelistService(configuration.accountServiceUrl + QStringLiteral("/v1/whitelist"),
                           kRequestTimeout, configuration.whitelistKey,
                           httpsOptions(configuration)),
          channel(messenger, kXrayChannelName),
          desktopApi(channel),
          notifications(createPlatformDesktopNotifications(notificationIconPath())),
          tunnelProbe(tunnelCheckUrl(configuration), httpsOptions(configuration)),
          connectivityEvents(createSystemConnectivityEvents()),
          sessionAutostart(createPlatformSessionAutostart(runningProgram())),
          languageChoice(
              QDir(tamrelApplicationSupportDirectoryPath()).filePath(QStringLiteral("language"))) {
        // Before anything is built: the first frame is already in the user's language.
        language.apply(configuration.language.value_or(languageChoice.load()));
    }

    JsonFilePreferencesStore preferences;
    std::unique_ptr<SessionProtector> protector;
    SharedPreferencesSettingsStore settingsStore;
    SharedPreferencesAccountSessionStore sessionStore;
    HttpAccountApi accountApi;
    HttpRemoteWhitelistService whitelistService;
    ConnectTimeWhitelistIpPruningService whitelistIpPruningService;
    engine::MethodChannel channel;
    MethodChannelXrayDesktopApi desktopApi;
    // None on Windows: the tray's balloons stand in (see VpnApp).
    std::unique_ptr<DesktopNotifications> notifications;
    TcpRegionLatencyProbe latencyProbe;
    HttpTunnelProbe tunnelProbe;
    std::unique_ptr<ConnectivityEvents> connectivityEvents;
    std::unique_ptr<SessionAutostart> sessionAutostart;
    FileLanguageChoiceStore languageChoice;
    ui::AppLanguage language;
};

// The services live until the process ends: flows that were still waiting when the window
// closed (a disk write, a request) may resume later and must find their service. The
// workbench's own state goes with the running application.
std::vector<std::unique_ptr<Composition>>& compositions() {
    static std::vector<std::unique_ptr<Composition>> all;
    return all;
}

class RunningApplication final : public engine::RunningApp {
public:
    // `showMinimized`: started with the session, the window stays hidden where there is a tray,
    // else this shows it; none for an ordinary start. `withheld`: what no report may show.
    RunningApplication(Composition& services, QWidget* view, DebugAutoConnectConfig debugPass,
                       QStringList withheld, std::optional<std::function<void()>> showMinimized)
        : app_(VpnAppServices{services.settingsStore, services.sessionStore, services.accountApi,
                              services.whitelistService, services.whitelistIpPruningService,
                              services.desktopApi, services.notifications.get(),
                              services.latencyProbe, services.tunnelProbe,
                              *services.connectivityEvents, *services.sessionAutostart},
               VpnDraft(buildVpnDraftDefaults())) {
        app_.useLanguage(services.language, services.languageChoice);
        app_.setDebugAutoConnect(std::move(debugPass));
        app_.withholdFromReports(std::move(withheld));
        if (showMinimized)
            app_.startMinimized(std::move(*showMinimized));
        workbench_ = app_.mount(view);
    }

    ~RunningApplication() override { delete workbench_.data(); }

    QWidget* workbench() const { return workbench_.data(); }

private:
    VpnApp app_;
    QPointer<VpnWorkbench> workbench_;
};

// The unattended debug pass: asked for by TAMREL_DEBUG_AUTOCONNECT=1 or built in. Its lines go
// to standard output, flushed one by one so a watching process sees each as it happens.
DebugAutoConnectConfig debugAutoConnect(const AppConfiguration& configuration,
                                        Composition& services) {
    DebugAutoConnectConfig pass;
    pass.requested = debugAutoConnectRequestedBy(qgetenv("TAMREL_DEBUG_AUTOCONNECT"));
    pass.compileTimeSwitch = buildCompileTimeDebugAutoConnect();
    const QStringList& checks = configuration.connectivityCheckUrls;
    pass.probeUrls = {tunnelCheckUrl(configuration),
                      QUrl(configuration.accountServiceUrl + QStringLiteral("/")),
                      QUrl(checks.value(1) + QStringLiteral("/generate_204"))};
    pass.writeLine = [](const QString& line) {
        const QByteArray text = line.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        std::fflush(stdout);
    };
    const HttpsOptions options = httpsOptions(configuration);
    pass.probe = [options](QUrl url) {
        return sendHttps(HttpsRequest{"GET", std::move(url), {}, std::nullopt}, kProbeTimeout,
                         options);
    };
    engine::MethodChannel& channel = services.channel;
    pass.diagnosticLogs = [&channel] {
        return fetchDiagnosticLogs(channel);
    };
    return pass;
}

void start(const engine::AppStart& start, engine::AppStartResult& result) {
    if (start.messenger == nullptr || start.view == nullptr) {
        result.exitCode = engine::kExitCodeCannotStart;
        result.failure = "The application was started without a window.";
        return;
    }
    std::variant<AppConfiguration, UnusableConfiguration> read = readAppConfiguration(
        start.arguments, processEnvironmentVariable, buildAppConfigurationDefaults());
    if (const auto* unusable = std::get_if<UnusableConfiguration>(&read)) {
        result.exitCode = engine::kExitCodeUnusableConfiguration;
        result.failure = unusable->sentence.toStdString();
        return;
    }
    const AppConfiguration& configuration = std::get<AppConfiguration>(read);

    compositions().push_back(std::make_unique<Composition>(configuration, *start.messenger));
    Composition& services = *compositions().back();
    const bool minimized = configuration.startMinimized;
    auto running = std::make_unique<RunningApplication>(
        services, start.view, debugAutoConnect(configuration, services),
        QStringList{configuration.whitelistKey},
        minimized ? std::optional(start.firstFrameReady) : std::nullopt);
    // The content is built and laid out; it is drawn when the host shows the window. Posted so
    // the host sees it only after the entry has returned.
    if (!minimized && start.firstFrameReady) {
        QTimer::singleShot(0, running->workbench(), start.firstFrameReady);
    }
    result.startsHidden = minimized;
    result.app = std::move(running);
}

}  // namespace
}  // namespace tamrel

#ifdef _WIN32
#define TAMREL_APP_ENTRY_EXPORT __declspec(dllexport)
#else
#define TAMREL_APP_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" TAMREL_APP_ENTRY_EXPORT void tamrel_app_main(const tamrel::engine::AppStart& start,
                                                        tamrel::engine::AppStartResult& result) {
    try {
        tamrel::start(start, result);
    } catch (const std::exception& error) {
        result.app.reset();
        result.exitCode = tamrel::engine::kExitCodeCannotStart;
        result.failure = std::string("The application could not start: ") + error.what();
    } catch (...) {
        result.app.reset();
        result.exitCode = tamrel::engine::kExitCodeCannotStart;
        result.failure = "The application could not start.";
    }
}

static_assert(std::is_same_v<decltype(&tamrel_app_main), tamrel::engine::AppEntry>,
              "the entry must match the host's contract");
