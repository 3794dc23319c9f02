#include "single_instance/local_peer.h"

#include <windows.h>

#include <optional>

#include "bridge/owned_handle.h"
#include "single_instance/win32/user_sid.h"

namespace tamrel::host {
namespace {

std::optional<ULONG> PeerProcessId(qintptr descriptor, LocalPeer peer) {
    // A QLocalSocket's descriptor on Windows is its pipe's handle.
    const auto pipe = reinterpret_cast<HANDLE>(descriptor);
    ULONG id = 0;
    const BOOL known = peer == LocalPeer::Server ? ::GetNamedPipeServerProcessId(pipe, &id)
                                                 : ::GetNamedPipeClientProcessId(pipe, &id);
    return known && id != 0 ? std::optional<ULONG>(id) : std::nullopt;
}

}  // namespace

bool PeerRunsAsThisUser(qintptr descriptor, LocalPeer peer) {
    const std::optional<ULONG> id = PeerProcessId(descriptor, peer);
    if (!id) {
        return false;
    }
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *id);
    if (process == nullptr) {
        return false;
    }
    const OwnedHandle owned(process);
    std::vector<unsigned char> peerUser = ProcessUserSid(process);
    std::vector<unsigned char> ownUser = ProcessUserSid(::GetCurrentProcess());
    return !peerUser.empty() && !ownUser.empty() && ::EqualSid(peerUser.data(), ownUser.data());
}

void LetPeerTakeForeground(qintptr descriptor) {
    if (const std::optional<ULONG> id = PeerProcessId(descriptor, LocalPeer::Server)) {
        ::AllowSetForegroundWindow(*id);
    }
}

}  // namespace tamrel::host
