#pragma once

// What the end-to-end tests need from Windows: a user's own folders, the WinINet proxy setting
// (as the registry holds it), the restore at the next log-in (a RunOnce value) and ending a
// program from outside. The Linux build has its own header of the same name and shape (../linux/).
//
// Only the roaming folder (APPDATA, where the preferences are) can be moved for one process: the
// host's data folder is the known local folder, and the proxy setting and RunOnce are the user's
// own. So the tests expect a user of their own: tools/run-win32-tests.sh runs them in a private
// Wine prefix whose user starts without a proxy or a Tamrel folder.

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/win32/wininet_proxy_settings.h"

namespace tamrel::e2e {

// What a program that the test closes runs on: WM_CLOSE needs a real window.
inline const QString kClosablePlatform = QStringLiteral("windows");

// The user's setting as the host saves it while a tunnel is up: no proxy.
inline const QByteArray kSavedUserProxySetting =
    "flags=1\nproxy_server=\nproxy_bypass=\nauto_config_url=\n";

namespace detail {

constexpr wchar_t kInternetSettings[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kLoginRestoreValue[] = L"TamrelRestoreProxy";

inline std::wstring wide(const QString& text) {
    return text.toStdWString();
}

inline QString userText(const wchar_t* key, const wchar_t* value) {
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    return QString::fromWCharArray(text);
}

inline DWORD userNumber(const wchar_t* key, const wchar_t* value) {
    DWORD number = 0;
    DWORD size = sizeof number;
    ::RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD, nullptr, &number, &size);
    return number;
}

inline QString localAppData() {
    wchar_t* folder = nullptr;
    QString path;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
        path = QDir::fromNativeSeparators(QString::fromWCharArray(folder));
    }
    ::CoTaskMemFree(folder);
    return path;
}

// The shown main windows of process `pid`: top-level and owned by no other window, so not a
// dialog or a menu.
inline std::vector<HWND> mainWindowsOf(DWORD pid) {
    std::pair<DWORD, std::vector<HWND>> search{pid, {}};
    ::EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(context);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == found->first && ::IsWindowVisible(window) &&
                ::GetWindow(window, GW_OWNER) == nullptr) {
                found->second.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

}  // namespace detail

// A user whose roaming folder is under `root`; the rest is the running user's own.
class UserFolders {
public:
    explicit UserFolders(QString root) : root_(std::move(root)) {}

    void addTo(QProcessEnvironment& environment) const {
        environment.insert(QStringLiteral("APPDATA"), appData());
    }
    // Both the C runtime's copy, which the preferences store reads, and the system's, which
    // started programs inherit.
    void useInThisProcess() const { qputenv("APPDATA", appData().toLocal8Bit()); }

    QString preferencesPath() const {
        return root_ + QStringLiteral("/config/Orvaldmoor/Tamrel/preferences.json");
    }
    // Where the host keeps its files (the saved proxy setting, the core's configuration).
    QString hostDataFolder() const { return detail::localAppData() + QStringLiteral("/Tamrel"); }

    bool loginRestoreRegistered() const {
        return ::RegGetValueW(HKEY_CURRENT_USER, detail::kRunOnce, detail::kLoginRestoreValue,
                              RRF_RT_REG_SZ, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    // As a run that ended while connected leaves it.
    void registerLoginRestore() const {
        const std::wstring command = L"Tamrel.exe --restore-proxy";
        ::RegSetKeyValueW(HKEY_CURRENT_USER, detail::kRunOnce, detail::kLoginRestoreValue, REG_SZ,
                          command.c_str(),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }

    // The proxy setting in force, as WinINet keeps it in the registry.
    QString proxySetting() const {
        return QStringLiteral("ProxyEnable=%1 ProxyServer=%2")
            .arg(detail::userNumber(detail::kInternetSettings, L"ProxyEnable"))
            .arg(detail::userText(detail::kInternetSettings, L"ProxyServer"));
    }
    bool proxySwitched() const {
        return detail::userNumber(detail::kInternetSettings, L"ProxyEnable") != 0;
    }
    bool proxySwitchedTo(int port) const {
        return proxySwitched() && detail::userText(detail::kInternetSettings, L"ProxyServer") ==
                                      QStringLiteral("socks=127.0.0.1:%1").arg(port);
    }
    // The tunnel's setting in force, as a run that crashed while connected leaves it.
    void leaveProxySwitchedTo(int port) const {
        std::wstring server = detail::wide(QStringLiteral("socks=127.0.0.1:%1").arg(port));
        INTERNET_PER_CONN_OPTIONW options[2] = {};
        options[0].dwOption = INTERNET_PER_CONN_FLAGS;
        options[0].Value.dwValue = PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY;
        options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
        options[1].Value.pszValue = server.data();
        INTERNET_PER_CONN_OPTION_LISTW list{};
        list.dwSize = sizeof list;
        list.dwOptionCount = 2;
        list.pOptions = options;
        ::InternetSetOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list);
        ::InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    }

private:
    QString appData() const { return QDir::toNativeSeparators(root_ + QStringLiteral("/config")); }

    QString root_;
};

// The whole file, or nothing when it cannot be read. Opened so that the program can replace it
// meanwhile: Windows refuses to replace a file that a reader opened without FILE_SHARE_DELETE,
// as QFile opens it.
inline std::optional<QByteArray> readFile(const QString& path) {
    const HANDLE file =
        ::CreateFileW(detail::wide(QDir::toNativeSeparators(path)).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    QByteArray contents;
    char buffer[64 * 1024];
    DWORD count = 0;
    bool good = true;
    while ((good = ::ReadFile(file, buffer, sizeof buffer, &count, nullptr) != FALSE) &&
           count > 0) {
        contents.append(buffer, static_cast<qsizetype>(count));
    }
    ::CloseHandle(file);
    return good ? std::optional<QByteArray>(std::move(contents)) : std::nullopt;
}

// Puts the stand-in core into `folder` under the name a person's own Xray has; its path, or an
// empty text when that failed. A copy: a link would need a privilege, and QFile::link makes a
// shortcut.
inline QString placeStandInCore(const QString& standIn, const QString& folder) {
    const QString core = QDir(folder).filePath(QStringLiteral("xray.exe"));
    return QFile::copy(standIn, core) ? core : QString();
}

// Ends every process started from `program` as the task manager does; true if any.
inline bool killProcessesRunning(const QString& program) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    const QString wanted = QDir::toNativeSeparators(QDir::cleanPath(program));
    bool killed = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                             FALSE, entry.th32ProcessID);
        if (process == nullptr) {
            continue;
        }
        wchar_t image[MAX_PATH * 4] = {};
        DWORD length = MAX_PATH * 4;
        if (::QueryFullProcessImageNameW(process, 0, image, &length) &&
            QString::fromWCharArray(image, static_cast<qsizetype>(length))
                    .compare(wanted, Qt::CaseInsensitive) == 0) {
            killed = ::TerminateProcess(process, 1) != FALSE || killed;
        }
        ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return killed;
}

// What the window's close button and a plain taskkill send: WM_CLOSE to the program's main
// windows; true once sent.
inline bool askToClose(const QProcess& process) {
    const auto pid = static_cast<DWORD>(process.processId());
    bool asked = false;
    for (const HWND window : detail::mainWindowsOf(pid)) {
        asked = ::PostMessageW(window, WM_CLOSE, 0, 0) != FALSE || asked;
    }
    return asked;
}

// Why the host cannot switch the proxy setting here, or an empty text when it can. Wine refuses
// INTERNET_OPTION_REFRESH without a handle, which Windows takes, and the host's WinINet backend
// counts that as a failed write: under Wine it can neither switch the setting nor put it back.
inline QString whyTheProxyCannotBeSwitched() {
    if (::InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0)) {
        return {};
    }
    host::WinInetProxySettings backend;
    std::string error;
    const std::optional<host::ProxySettings> current = backend.ReadCurrent(&error);
    if (current && backend.WriteSettings(*current, &error)) {
        return {};
    }
    return QStringLiteral(
               "Wine refuses INTERNET_OPTION_REFRESH without a handle, and the host's WinINet "
               "backend counts that as a failed write (\"%1\"), so it can neither switch the "
               "proxy setting nor put it back here")
        .arg(QString::fromStdString(error));
}

}  // namespace tamrel::e2e
