#pragma once

// Platform seam: where the Tamrel of this user's session is found, the same for every start in
// the session and for no other user.
//   Linux: in $XDG_RUNTIME_DIR/Tamrel, the user's own folder for the log-in on a local file
//   system; without a usable one, the host data folder (owner-only as well). The lock is the
//   file "instance.lock" there, the local server the socket "instance.socket".
//   Windows: the lock is a mutex named for the user's SID in the session's Local\ namespace; the
//   local server a named pipe named for the SID and the session (pipe names are machine-wide).

#include <QString>
#include <optional>
#include <string>

namespace tamrel::host {

struct InstanceNames {
    // What InstanceLock takes: Linux, the lock file's path; Windows, the mutex's name.
    QString lock;
    // What the running Tamrel listens on (QLocalServer's name; on Linux a full path).
    QString server;
};

// This session's names; nothing when they cannot be made out, and then `error` (when given)
// says why.
std::optional<InstanceNames> ThisSessionsInstanceNames(std::string* error);

}  // namespace tamrel::host
