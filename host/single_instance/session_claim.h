#pragma once

// One Tamrel per user session, decided before anything of the tunnel is touched (the bridge puts
// back a saved proxy setting and ends a leftover core as soon as it exists). The first start
// takes the session's lock and from then on answers later starts; a later start asks it to show
// its window and ends, leaving the proxy setting, the core, the state file and the restore at
// log-in to it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "single_instance/instance_lock.h"
#include "single_instance/instance_names.h"
#include "single_instance/show_request.h"

namespace tamrel::host {

// How long a later start waits for the running Tamrel to answer (it answers at once unless it
// is still starting or hangs), or for a Tamrel that is ending to let go of the lock.
inline constexpr std::chrono::milliseconds kRunningInstancePatience{2000};

// The Tamrel of the session: holds the lock while it lives and answers later starts.
class SessionInstance {
public:
    // Holds `lock`, which is taken, and answers later starts on `serverName`. Should the listen
    // fail, the lock alone still keeps the session to this Tamrel; later starts then say that
    // it does not answer.
    SessionInstance(InstanceLock lock, const QString& serverName);
    SessionInstance(const SessionInstance&) = delete;
    SessionInstance& operator=(const SessionInstance&) = delete;

    // What a later start's request does, on this thread.
    void OnShowRequest(std::function<void()> handler) { server_.SetHandler(std::move(handler)); }

private:
    // Released in reverse order: the server stops answering before the lock goes.
    InstanceLock lock_;
    ShowRequestServer server_;
};

struct SessionClaim {
    enum class Outcome {
        First,        // `instance` holds the session
        ShownOther,   // the running Tamrel was asked to show its window and answered
        OtherSilent,  // a Tamrel holds the session and did not answer in time
        Unavailable,  // whether one runs cannot be told
    };

    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<SessionInstance> instance;
    // For OtherSilent and Unavailable: one sentence for the user.
    std::string sentence;
};

// Takes this user's session, or asks the Tamrel that has it to show its window. Blocks for at
// most about `patience` when another holds the session; that is before any window exists.
SessionClaim ClaimSession(std::chrono::milliseconds patience = kRunningInstancePatience);
// The same for the session found at `names`.
SessionClaim ClaimSession(const InstanceNames& names, std::chrono::milliseconds patience);

}  // namespace tamrel::host
