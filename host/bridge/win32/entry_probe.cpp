#include "bridge/entry_probe.h"

// The socket headers come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <string>

namespace tamrel::host {
namespace {

// Winsock is started once for the process and left running: other threads may probe at any time.
bool WinsockReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        WSADATA data{};
        ready = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return ready;
}

class OwnedSocket {
public:
    explicit OwnedSocket(SOCKET socket) : socket_(socket) {}
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;
    ~OwnedSocket() {
        if (socket_ != INVALID_SOCKET) {
            ::closesocket(socket_);
        }
    }
    SOCKET Get() const { return socket_; }

private:
    SOCKET socket_;
};

EntryAnswer ProbeAddress(const addrinfo& address, std::chrono::milliseconds timeout) {
    const OwnedSocket socket(::WSASocketW(address.ai_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                          WSA_FLAG_NO_HANDLE_INHERIT));
    if (socket.Get() == INVALID_SOCKET) {
        return EntryAnswer::refused;
    }
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket.Get(), static_cast<long>(FIONBIO), &nonBlocking) != 0) {
        return EntryAnswer::refused;
    }
    if (::connect(socket.Get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) {
        return EntryAnswer::accepted;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return EntryAnswer::refused;
    }
    // Windows reports a refused connection in the exception set.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket.Get(), &writable);
    FD_SET(socket.Get(), &failed);
    timeval limit{};
    limit.tv_sec = static_cast<long>(timeout.count() / 1000);
    limit.tv_usec = static_cast<long>((timeout.count() % 1000) * 1000);
    const int ready = ::select(0, nullptr, &writable, &failed, &limit);
    if (ready == 0) {
        return EntryAnswer::silent;
    }
    if (ready < 0 || FD_ISSET(socket.Get(), &failed)) {
        return EntryAnswer::refused;
    }
    return EntryAnswer::accepted;
}

}  // namespace

EntryAnswer ProbeEntry(const SocksEndpoint& endpoint, std::chrono::milliseconds timeout) {
    if (!WinsockReady()) {
        return EntryAnswer::refused;
    }
    std::string host = endpoint.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(endpoint.port).c_str(), &hints, &found) != 0) {
        return EntryAnswer::refused;
    }
    EntryAnswer answer = EntryAnswer::refused;
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const EntryAnswer tried = ProbeAddress(*address, timeout);
        if (tried == EntryAnswer::accepted) {
            answer = tried;
            break;
        }
        if (tried == EntryAnswer::silent) {
            answer = tried;
        }
    }
    ::freeaddrinfo(found);
    return answer;
}

}  // namespace tamrel::host
