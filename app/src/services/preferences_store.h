#pragma once

// The per-user key-value store of texts that keeps the application's state between runs.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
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
};

// "preferences.json": one JSON object of key → text, read once into memory and written whole
// and atomically on every change, owner-only. Operations run one after another in the order
// they were asked for, and disk work happens on a worker thread.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    explicit JsonFilePreferencesStore(QString filePath);

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<> setString(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    const QString& filePath() const { return filePath_; }

private:
    QCoro::Task<> ensureLoaded();
    QCoro::Task<> write(QMap<QString, QString> values);

    QString filePath_;
    SerialQueue queue_;
    std::optional<QMap<QString, QString>> values_;  // what is on disk; empty until loaded
};

// Where the preferences file lives for this user: the roaming application-data folder
// (%APPDATA% on Windows; $XDG_CONFIG_HOME, else ~/.config, elsewhere) + company + product
// ("Orvaldmoor/Tamrel"; on Windows the names in the running program's version block).
using EnvironmentLookup = std::function<QString(const char* name)>;
QString windowsPreferencesFilePath(const EnvironmentLookup& environment, const ProgramNames& names);
QString linuxPreferencesFilePath(const EnvironmentLookup& environment);
QString defaultPreferencesFilePath();

}  // namespace tamrel
