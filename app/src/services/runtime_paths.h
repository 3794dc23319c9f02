#pragma once

// Where Xray's files go: the per-user support folder "Tamrel", worked out from the process
// environment. Nothing here touches the disk; the host creates the folder before it starts
// Xray. Both platforms' rules are plain functions of their inputs, so each is testable anywhere.

#include <QProcessEnvironment>
#include <QString>

namespace tamrel {

enum class PathRules {
    // LOCALAPPDATA\Tamrel, else USERPROFILE\AppData\Local\Tamrel, else <fallback>\Tamrel.
    windows,
    // XDG_DATA_HOME/Tamrel, else HOME/.local/share/Tamrel, else <fallback>/Tamrel.
    xdg,
};

#ifdef Q_OS_WIN
inline constexpr PathRules kHostPathRules = PathRules::windows;
#else
inline constexpr PathRules kHostPathRules = PathRules::xdg;
#endif

// The support folder under `rules`. Each variable is trimmed and counts only when not empty;
// the parts are joined with one separator ("\" or "/") and nothing else is added or removed.
QString tamrelApplicationSupportDirectoryPathFor(const QProcessEnvironment& environment,
                                                 const QString& fallbackFolder,
                                                 PathRules rules = kHostPathRules);

// A file in that folder.
QString tamrelSupportFilePathFor(const QProcessEnvironment& environment,
                                 const QString& fallbackFolder, const QString& fileName,
                                 PathRules rules = kHostPathRules);

// The same over the process environment, with the system's temporary folder as the fallback.
QString tamrelApplicationSupportDirectoryPath();
QString tamrelXrayAccessLogPath();
QString tamrelXrayErrorLogPath();
// Where the host writes the Xray configuration of a connect ("xray-client.json").
QString tamrelXrayClientConfigPath();
// Where the host keeps the user's own proxy setting while a tunnel is up
// ("system-proxy-state.txt").
QString tamrelSystemProxyStatePath();

}  // namespace tamrel
