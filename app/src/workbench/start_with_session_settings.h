#pragma once

// Starting Tamrel with the user's session: whether the entry that does it is there (looked at
// as the settings panel opens, since the user may have removed it outside Tamrel), and turning
// it on or off. The entry is the user's own desktop configuration, not a setting of the record:
// what this unit shows is what is on disk. Disk and registry work runs on a worker.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "services/session_autostart/session_autostart.h"

namespace tamrel {

struct StartWithSessionState {
    // Whether the entry was there when last looked at; nothing before the first look.
    std::optional<bool> enabled{};
    // A look or a change is under way.
    bool working = false;
    // Why the latest change did not happen.
    std::optional<QString> problem{};
};

class StartWithSessionSettings : public QObject {
    Q_OBJECT
public:
    // `autostart` outlives this unit and every work it started.
    explicit StartWithSessionSettings(SessionAutostart& autostart, QObject* parent = nullptr);

    const StartWithSessionState& state() const { return state_; }

    // Looks whether the entry is there.
    QCoro::Task<> check();
    // Puts the entry in place (`on`) or takes it away, then shows what is there.
    QCoro::Task<> change(bool on);

signals:
    void stateChanged();

private:
    template <typename Change>
    void update(Change&& change) {
        change(state_);
        emit stateChanged();
    }

    SessionAutostart& autostart_;
    StartWithSessionState state_;
    // Only the latest work started says what is there.
    quint64 worksStarted_ = 0;
};

}  // namespace tamrel
