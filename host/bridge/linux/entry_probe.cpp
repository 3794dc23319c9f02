#include "bridge/entry_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "bridge/owned_handle.h"

namespace tamrel::host {
namespace {

EntryAnswer ProbeAddress(const addrinfo& address, std::chrono::milliseconds timeout) {
    const int descriptor =
        ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return EntryAnswer::refused;
    }
    const OwnedHandle socket(descriptor);
    if (::connect(socket.Get(), address.ai_addr, address.ai_addrlen) == 0) {
        return EntryAnswer::accepted;
    }
    if (errno != EINPROGRESS) {
        return EntryAnswer::refused;
    }
    pollfd entry{socket.Get(), POLLOUT, 0};
    int ready = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        return EntryAnswer::silent;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0 || ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return EntryAnswer::refused;
    }
    return error == 0 ? EntryAnswer::accepted : EntryAnswer::refused;
}

}  // namespace

EntryAnswer ProbeEntry(const SocksEndpoint& endpoint, std::chrono::milliseconds timeout) {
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
