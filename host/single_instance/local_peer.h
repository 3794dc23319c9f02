#pragma once

// Platform seam: the process at the other end of a connected local socket (a QLocalSocket's
// socketDescriptor()): whether it runs as this user, and letting it bring its window to the
// front.

#include <QtGlobal>

namespace tamrel::host {

// Which end the other process is: Windows asks a pipe for its server's or its client's process.
enum class LocalPeer { Server, Client };

// True only when the system says the peer runs as the user this process runs as (Linux: the
// socket's peer credentials; Windows: the SID of the peer process's token).
bool PeerRunsAsThisUser(qintptr descriptor, LocalPeer peer);

// Windows lets only the program in the foreground give the foreground away: the start the user
// just made passes it to the running Tamrel (the server end). Elsewhere the desktop decides and
// this does nothing.
void LetPeerTakeForeground(qintptr descriptor);

}  // namespace tamrel::host
