#pragma once

// The far end of the stand-in core's proxied traffic in tests: an HTTP CONNECT proxy on
// 127.0.0.1 that records every destination asked for and the bytes it carried each way. POSIX.
//
// Each connection sends "CONNECT DEST HTTP/1.1" and its header lines; the relay records DEST,
// connects to the fixed target if it has one (so that made-up names reach a local server) or
// else to DEST, answers 200 (or 502 when that fails) and relays the bytes until both sides end.
// A record is complete once the client has seen the bytes relayed: they are counted before they
// are passed on.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tamrel::test {

class RecordingRelay {
public:
    struct Record {
        std::string destination;      // as asked for: "name:port", "1.2.3.4:port" or "[::1]:port"
        std::uint64_t bytesUp = 0;    // from the client towards the destination
        std::uint64_t bytesDown = 0;  // back to the client
    };

    // `target`: "host:port" (numeric host) that takes every connection; empty: the destination.
    explicit RecordingRelay(std::string target = {});
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    std::uint16_t port() const { return port_; }
    // "127.0.0.1:PORT", as the stand-in core's XRAY_STAND_IN_UPSTREAM takes it.
    std::string endpoint() const;
    std::vector<Record> records() const;

private:
    void acceptConnections();
    void serve(int client);
    void pump(int from, int to, std::size_t record, bool up);
    void track(int socket);
    void closeTracked(int socket);

    const std::string target_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex lock_;
    std::vector<Record> records_;
    std::vector<int> open_;  // shut down when the relay goes
    std::vector<std::thread> connections_;
    bool stopping_ = false;
    std::thread acceptor_;  // last: started once the rest is ready
};

}  // namespace tamrel::test
