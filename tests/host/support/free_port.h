#pragma once

// A loopback TCP port that nothing listens on now, for a core the test starts to bind; and a
// port held as another program holds one.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace tamrel::host::testing {

inline int FreeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Another program's hold on a loopback TCP port for as long as it lives: bound, and listening
// (taking connections) unless told otherwise.
class HeldLoopbackPort {
public:
    explicit HeldLoopbackPort(int port, bool listening = true)
        : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        held_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                (!listening || ::listen(socket_, 8) == 0);
    }
    ~HeldLoopbackPort() { ::close(socket_); }
    HeldLoopbackPort(const HeldLoopbackPort&) = delete;
    HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

    bool held() const { return held_; }

private:
    int socket_;
    bool held_ = false;
};

}  // namespace tamrel::host::testing
