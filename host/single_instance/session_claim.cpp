/*
 * Decides whether this start becomes the session's Tamrel or hands over to the one already
 * running. The lock alone settles ownership; the local server is asked only after the lock turns
 * out to be held elsewhere. Lock and request are tried in turn until one gives a final answer or
 * the patience runs out.
 */
#include "single_instance/session_claim.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <thread>
#include <utility>

namespace tamrel::host {
namespace {

constexpr const char* kNoAnswer =
    "A Tamrel started earlier is still running but does not answer; end it and start "
    "Tamrel again.";
// Between two tries while the running Tamrel is starting or ending.
constexpr std::chrono::milliseconds kRetryPause{50};

// Trailing stops and spaces go first, so "Access is denied. " ends the sentence with one full
// stop, not two.
SessionClaim CannotTell(std::string reason) {
    // The system's own sentences (Windows) bring their full stop.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return {SessionClaim::Outcome::Unavailable, nullptr,
            "Whether Tamrel is already running cannot be checked: " + reason + "."};
}

}  // namespace

SessionInstance::SessionInstance(InstanceLock lock, const QString& serverName)
    : lock_(std::move(lock)) {
    // Listening replaces whatever is left at that name, so the lock must already be held here.
    server_.Listen(serverName, nullptr);
}

SessionClaim ClaimSession(std::chrono::milliseconds patience) {
    std::string error;
    const std::optional<InstanceNames> names = ThisSessionsInstanceNames(&error);
    if (!names) {
        return CannotTell(error);
    }
    return ClaimSession(*names, patience);
}

SessionClaim ClaimSession(const InstanceNames& names, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    for (;;) {
        InstanceLock lock;
        std::string error;
        switch (lock.TryTake(names.lock, &error)) {
            case InstanceLock::Attempt::Taken:
                return {SessionClaim::Outcome::First,
                        std::make_unique<SessionInstance>(std::move(lock), names.server),
                        {}};
            case InstanceLock::Attempt::Unavailable:
                return CannotTell(error);
            case InstanceLock::Attempt::HeldElsewhere:
                break;
        }
        // Clamped because Qt's waits take a negative time as no limit.
        const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 0));
        switch (AskToShow(names.server, left)) {
            case ShowAnswer::Shown:
                return {SessionClaim::Outcome::ShownOther, nullptr, {}};
            case ShowAnswer::Silent:
                return {SessionClaim::Outcome::OtherSilent, nullptr, kNoAnswer};
            case ShowAnswer::NoServer:
                // Not listening yet, or ending: the lock may be free by the next try.
                break;
        }
        // Tested after the request, so even zero patience gets one full round. A holder that never
        // listens, such as the restore at log-in, ends up here if it outlasts the patience.
        if (deadline.hasExpired()) {
            return {SessionClaim::Outcome::OtherSilent, nullptr, kNoAnswer};
        }
        // Not shortened to the time left: with 10 ms remaining it still sleeps 50, then tries the
        // lock once more.
        std::this_thread::sleep_for(kRetryPause);
    }
}

}  // namespace tamrel::host
