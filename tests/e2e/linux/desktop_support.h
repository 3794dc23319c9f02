#pragma once

// What the end-to-end tests need from a Linux desktop: a user's own folders (the XDG variables),
// GNOME's proxy setting (GSettings, kept in a keyfile of the user's configuration folder), the
// restore at the next log-in (an autostart entry) and ending a program from outside. The Windows
// build has its own header of the same name and shape (../win32/).

#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tamrel::e2e {

// What a program that the test closes runs on: SIGTERM reaches it without a window.
inline const QString kClosablePlatform = QStringLiteral("offscreen");

// The user's setting as the host saves it while a tunnel is up: no proxy.
inline const QByteArray kSavedUserProxySetting = "mode=none\n";

// A user whose folders are all under `root`.
class UserFolders {
public:
    explicit UserFolders(QString root) : root_(std::move(root)) {}

    // The variables of a program run as this user: GSettings goes to a keyfile, never to the
    // desktop's database, the session key to a key file (no session bus is reachable), and the
    // session's one Tamrel is found in a runtime folder of the user's own.
    void addTo(QProcessEnvironment& environment) const {
        for (const auto& [name, value] : variables()) {
            environment.insert(name, value);
        }
    }
    // Before anything reads them: GLib reads the configuration folder once per process.
    void useInThisProcess() const {
        for (const auto& [name, value] : variables()) {
            qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
        }
    }

    QString preferencesPath() const {
        return root_ + QStringLiteral("/config/Orvaldmoor/Tamrel/preferences.json");
    }
    // Where the host keeps its files (the saved proxy setting, the core's configuration).
    QString hostDataFolder() const { return root_ + QStringLiteral("/data/Tamrel"); }

    bool loginRestoreRegistered() const { return QFile::exists(loginRestoreEntry()); }
    // As a run that ended while connected leaves it.
    void registerLoginRestore() const {
        QDir().mkpath(QFileInfo(loginRestoreEntry()).path());
        QFile(loginRestoreEntry()).open(QIODevice::WriteOnly);
    }

    // The proxy setting in force, for a failure's message.
    QString proxySetting() const {
        QFile file(keyfile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool proxySwitched() const { return proxySetting().contains(QStringLiteral("mode='manual'")); }
    bool proxySwitchedTo(int port) const {
        const QString setting = proxySetting();
        return setting.contains(QStringLiteral("mode='manual'")) &&
               setting.contains(QStringLiteral("host='127.0.0.1'")) &&
               setting.contains(QStringLiteral("port=%1").arg(port));
    }
    // The tunnel's setting in force, as a run that crashed while connected leaves it.
    void leaveProxySwitchedTo(int port) const {
        QDir().mkpath(QFileInfo(keyfile()).path());
        QFile file(keyfile());
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("[system/proxy]\nmode='manual'\n\n"
                                  "[system/proxy/socks]\nhost='127.0.0.1'\nport=%1\n")
                       .arg(port)
                       .toUtf8());
    }

private:
    std::vector<std::pair<QString, QString>> variables() const {
        return {{QStringLiteral("HOME"), root_ + QStringLiteral("/home")},
                {QStringLiteral("XDG_CONFIG_HOME"), root_ + QStringLiteral("/config")},
                {QStringLiteral("XDG_DATA_HOME"), root_ + QStringLiteral("/data")},
                {QStringLiteral("XDG_RUNTIME_DIR"), root_ + QStringLiteral("/runtime")},
                {QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile")},
                {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=") + root_ + QStringLiteral("/no-bus")}};
    }
    QString keyfile() const { return root_ + QStringLiteral("/config/glib-2.0/settings/keyfile"); }
    QString loginRestoreEntry() const {
        return root_ + QStringLiteral("/config/autostart/tamrel-restore-proxy.desktop");
    }

    QString root_;
};

// The whole file, or nothing when it cannot be read.
inline std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Puts the stand-in core into `folder` under the name a person's own Xray has; its path, or an
// empty text when that failed.
inline QString placeStandInCore(const QString& standIn, const QString& folder) {
    const QString core = QDir(folder).filePath(QStringLiteral("xray"));
    return QFile::link(standIn, core) ? core : QString();
}

// Whether some process's command line starts with `program`.
inline bool anyProcessRunning(const QString& program) {
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().startsWith(program.toLocal8Bit() + '\0')) {
            return true;
        }
    }
    return false;
}

// Sends SIGKILL to every process whose command line starts with `program`; true if any.
inline bool killProcessesRunning(const QString& program) {
    bool killed = false;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid) {
            continue;
        }
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().startsWith(program.toLocal8Bit() + '\0')) {
            killed = ::kill(pid, SIGKILL) == 0 || killed;
        }
    }
    return killed;
}

// The desktop's way to close a program at logout; true once asked.
inline bool askToClose(const QProcess& process) {
    return ::kill(static_cast<pid_t>(process.processId()), SIGTERM) == 0;
}

// Why the host cannot switch the proxy setting here, or an empty text when it can.
inline QString whyTheProxyCannotBeSwitched() {
    return {};
}

}  // namespace tamrel::e2e
