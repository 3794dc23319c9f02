/*
 * Holds a map of texts in memory and mirrors it to one JSON file. An operation takes a turn from
 * the queue, then awaits the load, which fills the map on first use, so later steps can rely on
 * the map being present and no other operation changes it midway. A change is made on a copy of
 * the map, written out by a worker, and becomes the held map only once that write has succeeded.
 * Text that does not decode makes the load rename the file and start empty. The path functions at
 * the end choose the file's place.
 */
#include "services/preferences_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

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
        // An empty file fails to parse too, so it counts as damaged, whereas a file that does not
        // exist does not.
        json = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!json.is_object()) {
        return std::nullopt;
    }
    QMap<QString, QString> values;
    for (const auto& [key, value] : json.items()) {
        // One value of another kind rejects the whole object: {"a":"1","b":2} yields nothing
        // rather than just "a", and the caller then moves the file aside with both values still in
        // it.
        if (!value.is_string()) {
            return std::nullopt;
        }
        values.insert(QString::fromStdString(key),
                      QString::fromStdString(value.get<std::string>()));
    }
    return values;
}

QByteArray encodePreferences(const QMap<QString, QString>& values) {
    // Starting from an object matters for an empty map: it is written as {}, while a default Json
    // would be written as null, which decodePreferences rejects.
    Json json = Json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        json[it.key().toStdString()] = it.value().toStdString();
    }
    return QByteArray::fromStdString(json.dump());
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A free name for a damaged copy of `path`: "<path>.damaged-<time>", "-2", "-3"... on a clash.
QString damagedCopyPath(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(n);
    }
    return aside;
}

// Keeps the newest damaged copies of `path` (by the time in their names) and removes the
// older ones; those kept are made owner-only, as the file itself is. Files named otherwise
// are not touched.
void pruneDamagedCopies(const QString& path, int kept) {
    const QFileInfo target(path);
    static const QRegularExpression copyName(
        QStringLiteral("\\.damaged-([0-9]{8}-[0-9]{6})(?:-([0-9]+))?$"));
    struct Copy {
        QString path;
        QString stamp;
        int number;
    };
    std::vector<Copy> copies;
    const QString prefix = target.fileName() + QStringLiteral(".damaged-");
    for (const QFileInfo& file : target.absoluteDir().entryInfoList(
             {prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = copyName.match(file.fileName());
        // The wildcard lets through more than the pattern means, so the stamp must also begin
        // right after the file's own name. "preferences.json.damaged-x.damaged-20240101-120000"
        // matches further along and is passed over.
        if (match.hasMatch() && match.capturedStart() == target.fileName().size()) {
            // The first copy of a second has no number and counts as 1, which puts it before the
            // "-2" that damagedCopyPath hands out next.
            const int number = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
            copies.push_back({file.absoluteFilePath(), match.captured(1), number});
        }
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        // Newest first. Stamps have a fixed width, so comparing them as text follows time; numbers
        // are compared as integers, so "-10" is newer than "-9".
        return std::tie(a.stamp, a.number) > std::tie(b.stamp, b.number);
    });
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (i < static_cast<std::size_t>(kept)) {
            QFile::setPermissions(copies[i].path, kOwnerOnly);
        } else {
            QFile::remove(copies[i].path);
        }
    }
}

// A damaged file is kept beside the new one rather than overwritten, so nothing is lost.
void moveAside(const QString& path) {
    const QString aside = damagedCopyPath(path);
    // When the rename fails the load fails with it, so the store never starts empty over a file
    // that is still in place.
    if (!QFile::rename(path, aside)) {
        //: %1 is the settings file's path.
        throw StateException(
            QCoreApplication::translate("PreferencesStore",
                                        "The damaged settings file \"%1\" cannot be moved aside.")
                .arg(QDir::toNativeSeparators(path)));
    }
    // Pruning comes after the new copy exists, so that copy counts among those kept: with three
    // already there, the oldest goes.
    pruneDamagedCopies(path, JsonFilePreferencesStore::kDamagedCopiesKept);
}

// Unlike moveAside, leaves the original in place. A missing file makes the open fail and so
// throws.
void keepCopy(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        //: %1 is the settings file's path; %2 is the system's reason.
        throw StateException(QCoreApplication::translate(
                                 "PreferencesStore", "The settings file \"%1\" cannot be read: %2.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    writePrivateFileAtomically(damagedCopyPath(path), bytes);
    pruneDamagedCopies(path, JsonFilePreferencesStore::kDamagedCopiesKept);
}

struct LoadedPreferences {
    QMap<QString, QString> values;
    bool damaged = false;
};

LoadedPreferences loadPreferences(const QString& path) {
    // Another Tamrel may be writing the file right now: only leftovers old enough to be no
    // write under way go.
    removeStaleTemporaryFiles(path, JsonFilePreferencesStore::kStaleTemporaryAge);
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    // A file that exists but cannot be opened must not pass for an empty store, or the next
    // setString would replace its contents with a single key.
    if (!file.open(QIODevice::ReadOnly)) {
        //: %1 is the settings file's path; %2 is the system's reason.
        throw StateException(QCoreApplication::translate(
                                 "PreferencesStore", "The settings file \"%1\" cannot be read: %2.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Closed before moveAside may run, since Windows refuses to rename a file that is held open.
    file.close();
    std::optional<QMap<QString, QString>> values = decodePreferences(bytes);
    if (!values) {
        moveAside(path);
        return {{}, true};
    }
    return {std::move(*values), false};
}

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath)
    : filePath_(std::move(filePath)) {}

// Call only while holding a turn: the load suspends with values_ still unset, so a second caller
// would start another load. If loading throws, values_ stays unset and the next operation tries
// again.
QCoro::Task<> JsonFilePreferencesStore::ensureLoaded() {
    if (!values_) {
        auto load = [path = filePath_] {
            return loadPreferences(path);
        };
        LoadedPreferences loaded = co_await runOnWorker(std::move(load));
        values_ = std::move(loaded.values);
        foundDamaged_ = loaded.damaged;
    }
}

QCoro::Task<> JsonFilePreferencesStore::keepDamagedCopy() {
    const SerialQueue::Turn turn = co_await queue_.next();
    // If this is what triggers the load and the file proves damaged, it has been renamed by the
    // time keepCopy runs, which then throws.
    co_await ensureLoaded();
    auto copy = [path = filePath_] {
        keepCopy(path);
    };
    co_await runOnWorker(std::move(copy));
}

// Needs the caller's turn, as ensureLoaded does. The worker gets its own copies of the path and
// the map and never touches the members.
QCoro::Task<> JsonFilePreferencesStore::write(QMap<QString, QString> values) {
    auto store = [path = filePath_, values] {
        ensurePrivateFolder(QFileInfo(path).absolutePath());
        writePrivateFileAtomically(path, encodePreferences(values));
    };
    co_await runOnWorker(std::move(store));
    // Reached only when the write did not throw, so after a failure reads still give what the file
    // holds.
    values_ = std::move(values);
}

QCoro::Task<std::optional<QString>> JsonFilePreferencesStore::getString(QString key) {
    const SerialQueue::Turn turn = co_await queue_.next();
    co_await ensureLoaded();
    const auto it = values_->constFind(key);
    // A missing key gives nothing, while a key stored with an empty text gives that empty text.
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
    // Removing an unknown key leaves the file unwritten; setString, by contrast, writes even when
    // the value is unchanged.
    if (!values_->contains(key)) {
        co_return;
    }
    QMap<QString, QString> next = *values_;
    next.remove(key);
    co_await write(std::move(next));
}

QString windowsPreferencesFilePath(const EnvironmentLookup& environment,
                                   const ProgramNames& names) {
    // The folder is joined outside the template and both names are filled in one pass, so a "%1"
    // or "%2" inside any of them stays as it is.
    return environment("APPDATA") +
           QStringLiteral("\\%1\\%2\\preferences.json").arg(names.company, names.product);
}

QString linuxPreferencesFilePath(const EnvironmentLookup& environment) {
    QString base = environment("XDG_CONFIG_HOME");
    // Relative values are invalid by the XDG rules and ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = environment("HOME") + QStringLiteral("/.config");
    }
    // Uses the default names. With HOME "/home/u" and XDG_CONFIG_HOME unset, the result is
    // "/home/u/.config/" followed by company, product and "preferences.json".
    const ProgramNames names;
    return base + QStringLiteral("/%1/%2/preferences.json").arg(names.company, names.product);
}

QString defaultPreferencesFilePath() {
    const EnvironmentLookup environment = [](const char* name) {
        // An unset variable comes back as a null string, which the isEmpty check in
        // linuxPreferencesFilePath treats like an empty one.
        return qEnvironmentVariable(name);
    };
#ifdef Q_OS_WIN
    return windowsPreferencesFilePath(environment, runningProgramNames());
#else
    return linuxPreferencesFilePath(environment);
#endif
}

}  // namespace tamrel
