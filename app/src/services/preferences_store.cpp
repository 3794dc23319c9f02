#include "services/preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "foundation/private_file_qt.h"
#include "foundation/run_on_worker.h"

namespace tamrel {
namespace {

// The stored object, or nothing when the text is not an object of texts.
std::optional<QMap<QString, QString>> decodePreferences(const QByteArray& bytes) {
    Json json;
    try {
        json = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!json.is_object()) {
        return std::nullopt;
    }
    QMap<QString, QString> values;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        values.insert(QString::fromStdString(key),
                      QString::fromStdString(value.get<std::string>()));
    }
    return values;
}

QByteArray encodePreferences(const QMap<QString, QString>& values) {
    Json json = Json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        json[it.key().toStdString()] = it.value().toStdString();
    }
    return QByteArray::fromStdString(json.dump());
}

// A damaged file is kept beside the new one rather than overwritten, so nothing is lost.
void moveAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(n);
    }
    if (!QFile::rename(path, aside)) {
        throw StateException(
            QStringLiteral("The damaged settings file \"%1\" cannot be moved aside.")
                .arg(QDir::toNativeSeparators(path)));
    }
}

QMap<QString, QString> loadPreferences(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateException(QStringLiteral("The settings file \"%1\" cannot be read: %2.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    std::optional<QMap<QString, QString>> values = decodePreferences(bytes);
    if (!values) {
        moveAside(path);
        return {};
    }
    return std::move(*values);
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath)
    : filePath_(std::move(filePath)) {}

QCoro::Task<> JsonFilePreferencesStore::ensureLoaded() {
    if (!values_) {
        auto load = [path = filePath_] {
            return loadPreferences(path);
        };
        values_ = co_await runOnWorker(std::move(load));
    }
}

QCoro::Task<> JsonFilePreferencesStore::write(QMap<QString, QString> values) {
    auto store = [path = filePath_, values] {
        ensurePrivateFolder(QFileInfo(path).absolutePath());
        writePrivateFileAtomically(path, encodePreferences(values));
    };
    co_await runOnWorker(std::move(store));
    values_ = std::move(values);
}

QCoro::Task<std::optional<QString>> JsonFilePreferencesStore::getString(QString key) {
    const SerialQueue::Turn turn = co_await queue_.next();
    co_await ensureLoaded();
    const auto it = values_->constFind(key);
    co_return it == values_->cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> JsonFilePreferencesStore::setString(QString key, QString value) {
    const SerialQueue::Turn turn = co_await queue_.next();
    co_await ensureLoaded();
    QMap<QString, QString> next = *values_;
    next.insert(key, value);
    co_await write(std::move(next));
}

QCoro::Task<> JsonFilePreferencesStore::remove(QString key) {
    const SerialQueue::Turn turn = co_await queue_.next();
    co_await ensureLoaded();
    if (!values_->contains(key)) {
        co_return;
    }
    QMap<QString, QString> next = *values_;
    next.remove(key);
    co_await write(std::move(next));
}

QString windowsPreferencesFilePath(const EnvironmentLookup& environment,
                                   const ProgramNames& names) {
    return environment("APPDATA") +
           QStringLiteral("\\%1\\%2\\preferences.json").arg(names.company, names.product);
}

QString linuxPreferencesFilePath(const EnvironmentLookup& environment) {
    QString base = environment("XDG_CONFIG_HOME");
    // Relative values are invalid by the XDG rules and ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = environment("HOME") + QStringLiteral("/.config");
    }
    const ProgramNames names;
    return base + QStringLiteral("/%1/%2/preferences.json").arg(names.company, names.product);
}

QString defaultPreferencesFilePath() {
    const EnvironmentLookup environment = [](const char* name) {
        return qEnvironmentVariable(name);
    };
#ifdef Q_OS_WIN
    return windowsPreferencesFilePath(environment, runningProgramNames());
#else
    return linuxPreferencesFilePath(environment);
#endif
}

}  // namespace tamrel
