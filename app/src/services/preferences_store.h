#pragma once

// The per-user key-value store of texts that keeps the application's state between runs.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "foundation/serial_queue.h"
#include "services/program_names/program_names.h"

namespace tamrel {

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
    // Completes once the change is on disk; a failed write raises and changes nothing.
    virtual QCoro::Task<> setString(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // Whether loading found the stored file damaged: it was kept aside as a copy and the store
    // started empty. False until the file has been loaded.
    virtual bool foundDamaged() const = 0;
    // Keeps a copy of the stored file as it is now, the way a damaged file is kept, before a
    // damaged value in it is removed. Raises when no copy could be made.
    virtual QCoro::Task<> keepDamagedCopy() = 0;
};

// "preferences.json": one JSON object of key → text, read once into memory and written whole
// and atomically on every change, owner-only. Operations run one after another in the order
// they were asked for, and disk work happens on a worker thread. A damaged file, and a copy
// asked for, is kept beside it as "preferences.json.damaged-<time>", owner-only; only the newest
// three such copies stay. Loading also removes what killed writes left beside the file.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    // Temporary files of writes untouched this long are leftovers, not writes under way in
    // another Tamrel.
    static constexpr std::chrono::seconds kStaleTemporaryAge{10 * 60};
    static constexpr int kDamagedCopiesKept = 3;

    explicit JsonFilePreferencesStore(QString filePath);

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool foundDamaged() const override { return foundDamaged_; }
    QCoro::Task<> keepDamagedCopy() override;

    const QString& filePath() const { return filePath_; }

private:
    QCoro::Task<> ensureLoaded();
    QCoro::Task<> write(QMap<QString, QString> values);

    QString filePath_;
    SerialQueue queue_;
    std::optional<QMap<QString, QString>> values_;  // what is on disk; empty until loaded
    bool foundDamaged_ = false;
};

// Where the preferences file lives for this user: the roaming application-data folder
// (%APPDATA% on Windows; $XDG_CONFIG_HOME, else ~/.config, elsewhere) + company + product
// ("Orvaldmoor/Tamrel"; on Windows the names in the running program's version block).
using EnvironmentLookup = std::function<QString(const char* name)>;
QString windowsPreferencesFilePath(const EnvironmentLookup& environment, const ProgramNames& names);
QString linuxPreferencesFilePath(const EnvironmentLookup& environment);
QString defaultPreferencesFilePath();

}  // namespace tamrel
