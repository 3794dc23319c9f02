/*
 * Reads and changes the autostart entry on a worker, then publishes the result through update(),
 * which emits stateChanged. check() and change() each take a number from worksStarted_ before they
 * suspend and compare it on resuming, so when calls overlap only the newest one writes its result.
 */
#include "workbench/start_with_session_settings.h"

#include <QPointer>
#include <string>

#include "foundation/run_on_worker.h"

namespace tamrel {

namespace {

// What a change on the worker found: whether the entry is there after it, and the system's
// reason when the change failed.
struct ChangeOutcome {
    bool registered = false;
    std::optional<std::string> failure{};
};

// The system's reason as the end of a sentence.
QString reasonOf(const std::string& failure) {
    QString reason = QString::fromStdString(failure).trimmed();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return reason;
}

}  // namespace

StartWithSessionSettings::StartWithSessionSettings(SessionAutostart& autostart, QObject* parent)
    : QObject(parent), autostart_(autostart) {}

QCoro::Task<> StartWithSessionSettings::check() {
    const QPointer<StartWithSessionSettings> self(this);
    const quint64 work = ++worksStarted_;
    update([](StartWithSessionState& s) { s.working = true; });
    // The lambda captures the service and not this, because this object may be destroyed while the
    // worker runs.
    SessionAutostart* autostart = &autostart_;
    auto look = [autostart] {
        return autostart->isRegistered();
    };
    const bool registered = co_await runOnWorker(std::move(look));
    // self comes first, since worksStarted_ cannot be read once the object is gone. A check with
    // work 1 overtaken by a change with work 2 returns here and leaves working true for work 2 to
    // clear.
    if (!self || work != worksStarted_)
        co_return;
    update([&](StartWithSessionState& s) {
        // problem is left alone, so a look does not wipe the message of an earlier failed change.
        s.working = false;
        s.enabled = registered;
    });
}

QCoro::Task<> StartWithSessionSettings::change(bool on) {
    const QPointer<StartWithSessionSettings> self(this);
    const quint64 work = ++worksStarted_;
    update([](StartWithSessionState& s) {
        s.working = true;
        s.problem.reset();
    });
    SessionAutostart* autostart = &autostart_;
    auto write = [autostart, on] {
        ChangeOutcome outcome;
        std::string error;
        const bool done = on ? autostart->registerProgram(&error) : autostart->unregister(&error);
        if (!done)
            outcome.failure = error;
        // Read back after a failure too, so enabled follows the entry and not the requested on.
        outcome.registered = autostart->isRegistered();
        return outcome;
    };
    const ChangeOutcome outcome = co_await runOnWorker(std::move(write));
    if (!self || work != worksStarted_)
        co_return;
    update([&](StartWithSessionState& s) {
        s.working = false;
        s.enabled = outcome.registered;
        if (outcome.failure) {
            const QString reason = reasonOf(*outcome.failure);
            s.problem =
                on
                    //: %1 is the system's reason, a sentence.
                    ? tr("Tamrel could not set itself to start when you log in: %1").arg(reason)
                    //: %1 is the system's reason, a sentence.
                    : tr("Tamrel could not stop starting when you log in: %1").arg(reason);
        }
    });
}

}  // namespace tamrel
