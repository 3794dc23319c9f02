/*
 * Runs a CONNECT proxy on blocking sockets, with one acceptor thread, one thread per client and a
 * second one per tunnel for the upward bytes. Sockets in use are listed under the lock, which lets
 * the destructor shut them down, so that blocked threads wake and can be joined. The same lock
 * guards the records, which are only ever appended or counted up.
 */
#include "recording_relay.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tamrel::test {

namespace {

// Only a safety net for a client that stops half-way.
constexpr int kPatienceSeconds = 30;

// One send may take only part of the bytes, so the loop drops what went out and goes on.
// MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by default end
// the process.
bool SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// "host:port" or "[v6]:port" to a connected socket, or -1.
int Connect(const std::string& authority) {
    // The last colon separates the port: "[::1]:443" gives "[::1]" and "443", and the brackets go
    // because getaddrinfo takes the bare address.
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos) {
        return -1;
    }
    std::string host = authority.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), authority.substr(colon + 1).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int socket = -1;
    for (const addrinfo* entry = found; entry != nullptr && socket < 0; entry = entry->ai_next) {
        socket = ::socket(entry->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket >= 0 && ::connect(socket, entry->ai_addr, entry->ai_addrlen) != 0) {
            ::close(socket);
            socket = -1;
        }
    }
    ::freeaddrinfo(found);
    return socket;
}

}  // namespace

RecordingRelay::RecordingRelay(std::string target) : target_(std::move(target)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the recording relay cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

RecordingRelay::~RecordingRelay() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        for (const int socket : open_) {
            ::shutdown(socket, SHUT_RDWR);
        }
    }
    // Wakes the acceptor.
    ::shutdown(listener_, SHUT_RDWR);
    // The acceptor goes first because it appends to connections_. The lock is already released, as
    // connection threads need it to finish.
    acceptor_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
    ::close(listener_);
}

std::string RecordingRelay::endpoint() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordingRelay::Record> RecordingRelay::records() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return records_;
}

void RecordingRelay::acceptConnections() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken after the wait, not across it. With stopping_ read under the lock, a client is
        // either refused here or listed in time for the destructor to shut it down.
        const std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) {
            if (client >= 0) {
                ::close(client);
            }
            return;
        }
        if (client >= 0) {
            open_.push_back(client);
            connections_.emplace_back([this, client] { serve(client); });
        }
    }
}

void RecordingRelay::track(int socket) {
    const std::lock_guard<std::mutex> guard(lock_);
    open_.push_back(socket);
    // The destructor may have gone through open_ while this socket was still connecting; its join
    // would then wait for the receive timeout.
    if (stopping_) {
        ::shutdown(socket, SHUT_RDWR);
    }
}

// Untracked first, so that the relay never shuts down a number the system has given again.
void RecordingRelay::closeTracked(int socket) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        open_.erase(std::find(open_.begin(), open_.end(), socket));
    }
    ::close(socket);
}

void RecordingRelay::serve(int client) {
    const timeval patience{kPatienceSeconds, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    // One byte at a time, so that nothing after the request is read with it.
    std::string request;
    char byte = 0;
    while (request.size() < 8192 && !request.ends_with("\r\n\r\n") &&
           ::recv(client, &byte, 1, 0) == 1) {
        request.push_back(byte);
    }
    // "CONNECT " is 8 characters long: in "CONNECT a.example:443 HTTP/1.1" the next space is at
    // 21, which leaves 13 characters of destination.
    const std::size_t space = request.find(' ', 8);
    if (!request.starts_with("CONNECT ") || space == std::string::npos ||
        !request.ends_with("\r\n\r\n")) {
        SendAll(client, "HTTP/1.1 400 Bad Request\r\n\r\n");
        closeTracked(client);
        return;
    }
    const std::string destination = request.substr(8, space - 8);
    std::size_t record = 0;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // An index, not a reference, because other connections may grow the vector and move its
        // records. Made before connecting, so an unreachable destination is recorded too, with
        // zero bytes.
        record = records_.size();
        records_.push_back({destination, 0, 0});
    }
    const int remote = Connect(target_.empty() ? destination : target_);
    if (remote < 0) {
        SendAll(client, "HTTP/1.1 502 Bad Gateway\r\n\r\n");
        closeTracked(client);
        return;
    }
    track(remote);
    if (SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n")) {
        std::thread up([&] { pump(client, remote, record, true); });
        pump(remote, client, record, false);
        // Both directions have to end before the sockets are closed, and the thread refers to this
        // call's locals.
        up.join();
    }
    closeTracked(remote);
    closeTracked(client);
}

void RecordingRelay::pump(int from, int to, std::size_t record, bool up) {
    const timeval patience{kPatienceSeconds, 0};
    ::setsockopt(from, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        // The sender is done: only this direction is closed, and the other keeps running.
        if (got == 0) {
            ::shutdown(to, SHUT_WR);
            return;
        }
        if (got > 0) {
            const std::lock_guard<std::mutex> guard(lock_);
            (up ? records_[record].bytesUp : records_[record].bytesDown) +=
                static_cast<std::uint64_t>(got);
        }
        // A receive timeout lands here too. Shutting both sockets makes the opposite pump return
        // as well.
        if (got < 0 || !SendAll(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
            ::shutdown(from, SHUT_RDWR);
            ::shutdown(to, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace tamrel::test
