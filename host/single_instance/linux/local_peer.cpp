#include "single_instance/local_peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace tamrel::host {

bool PeerRunsAsThisUser(qintptr descriptor, LocalPeer /*peer*/) {
    // The credentials the peer had when it connected or listened, which the kernel keeps.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &size) == 0 &&
           credentials.uid == ::geteuid();
}

// X11 and Wayland desktops decide on focus themselves; the window asks for it when shown.
void LetPeerTakeForeground(qintptr /*descriptor*/) {}

}  // namespace tamrel::host
