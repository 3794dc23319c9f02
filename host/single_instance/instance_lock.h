#pragma once

// Platform seam: the lock that makes one Tamrel per user session. The system holds it for the
// process that took it and lets go when that process ends, however it ends: a Tamrel that was
// killed never leaves a lock behind that stops the next start.
//   Linux: flock(2) on the lock file, opened close-on-exec so no child (Xray) inherits it.
//   Windows: a named mutex, whose name lives as long as a handle to it is open.

#include <QString>
#include <string>

#include "bridge/owned_handle.h"

namespace tamrel::host {

class InstanceLock {
public:
    enum class Attempt {
        Taken,          // held by this object from now on, until it goes
        HeldElsewhere,  // another process holds it
        Unavailable,    // cannot be told; `error` says why
    };

    InstanceLock() = default;
    InstanceLock(InstanceLock&&) = default;
    InstanceLock& operator=(InstanceLock&&) = default;

    // One try at the lock named `name` (InstanceNames::lock); never waits. Taken again when this
    // object holds it already. `error` (when given) gets the reason of Unavailable.
    Attempt TryTake(const QString& name, std::string* error);
    bool IsHeld() const { return handle_.IsValid(); }

private:
    OwnedHandle handle_;
};

}  // namespace tamrel::host
