#include "services/runtime_paths.h"

#include <QDir>
#include <QStringList>

namespace tamrel {
namespace {

QString joinPath(const QStringList& parts, const QString& pathSeparator = QStringLiteral("\\")) {
    return parts.join(pathSeparator);
}

QString separatorOf(PathRules rules) {
    return rules == PathRules::windows ? QStringLiteral("\\") : QStringLiteral("/");
}

// The variable's trimmed value; empty when it is unset or blank.
QString variable(const QProcessEnvironment& environment, const QString& name) {
    return environment.value(name).trimmed();
}

QString hostSupportFilePath(const QString& fileName) {
    return tamrelSupportFilePathFor(QProcessEnvironment::systemEnvironment(),
                                    QDir::toNativeSeparators(QDir::tempPath()), fileName);
}

}  // namespace

QString tamrelApplicationSupportDirectoryPathFor(const QProcessEnvironment& environment,
                                                 const QString& fallbackFolder, PathRules rules) {
    const QString product = QStringLiteral("Tamrel");
    const QString separator = separatorOf(rules);
    const bool windows = rules == PathRules::windows;

    const QString dataHome = variable(
        environment, windows ? QStringLiteral("LOCALAPPDATA") : QStringLiteral("XDG_DATA_HOME"));
    if (!dataHome.isEmpty()) {
        return joinPath({dataHome, product}, separator);
    }
    const QString home =
        variable(environment, windows ? QStringLiteral("USERPROFILE") : QStringLiteral("HOME"));
    if (!home.isEmpty()) {
        return windows
                   ? joinPath({home, QStringLiteral("AppData"), QStringLiteral("Local"), product},
                              separator)
                   : joinPath({home, QStringLiteral(".local"), QStringLiteral("share"), product},
                              separator);
    }
    return joinPath({fallbackFolder, product}, separator);
}

QString tamrelSupportFilePathFor(const QProcessEnvironment& environment,
                                 const QString& fallbackFolder, const QString& fileName,
                                 PathRules rules) {
    return joinPath(
        {tamrelApplicationSupportDirectoryPathFor(environment, fallbackFolder, rules), fileName},
        separatorOf(rules));
}

QString tamrelApplicationSupportDirectoryPath() {
    return tamrelApplicationSupportDirectoryPathFor(QProcessEnvironment::systemEnvironment(),
                                                    QDir::toNativeSeparators(QDir::tempPath()));
}

QString tamrelXrayAccessLogPath() {
    return hostSupportFilePath(QStringLiteral("xray-access.log"));
}

QString tamrelXrayErrorLogPath() {
    return hostSupportFilePath(QStringLiteral("xray-error.log"));
}

QString tamrelXrayClientConfigPath() {
    return hostSupportFilePath(QStringLiteral("xray-client.json"));
}

QString tamrelSystemProxyStatePath() {
    return hostSupportFilePath(QStringLiteral("system-proxy-state.txt"));
}

}  // namespace tamrel
