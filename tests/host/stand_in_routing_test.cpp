// The stand-in core from the outside: SOCKS5 on its inbounds, the routing rules of a
// configuration shaped like Tamrel's, the upstream relay and the access log.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/recording_relay.h"
#include "support/temp_folder.h"

extern char** environ;

namespace tamrel::host {
namespace {

using Json = nlohmann::json;
using test::RecordingRelay;

// Path of the executable that StandIn spawns and the version test runs. It comes from a macro, so
// it is fixed when the test is compiled.
const std::string kCore = TAMREL_STAND_IN_XRAY;
// Only a safety net for a test that would otherwise hang.
constexpr int kPatienceSeconds = 30;

// Gives an empty string when the file cannot be opened, which callers rely on: the StandIn
// constructor takes an empty report as a core that did not start, and an absent log yields no
// lines.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Splits on newlines without keeping them. A last line without a newline still counts, and empty
// text gives an empty vector, so the size can be compared with a number of log entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Owns one descriptor and closes it when it goes. A negative value means it owns nothing.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    // The source is left with -1, so that the descriptor is closed once, by the new owner.
    // Declaring the move operations also removes copying, which would close it twice.
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&&) = delete;
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// A socket on 127.0.0.1 bound to a free port; listening or not (then connecting to it is refused).
Socket LocalSocket(bool listening, std::uint16_t* port) {
    // Close-on-exec keeps the descriptor out of the core that is spawned later. An inherited copy
    // would hold the connection or port open after the test had closed its own.
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still zero here, so bind lets the kernel pick a free one;
    // getsockname then overwrites the same structure with the real number.
    socklen_t length = sizeof address;
    ::bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), length);
    if (listening) {
        ::listen(socket.fd(), 16);
    }
    ::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    // The caller has to keep the result alive even when it does not listen: while bound, the port
    // stays taken, so no other program can start listening on it.
    return socket;
}

Socket ConnectTo(std::uint16_t port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // With the receive timeout a silent peer makes recv fail after this time, so the helpers below
    // return short data and a comparison fails instead of the test hanging.
    const timeval patience{kPatienceSeconds, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A function that returns a value cannot use the ASSERT macros, so a failed connection is
    // recorded and the caller goes on with an unconnected socket.
    EXPECT_EQ(::connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// MSG_NOSIGNAL turns writing to a closed connection into an ordinary error; without it SIGPIPE
// would end the whole test process. The ASSERT leaves this function alone, not the test that
// called it.
void Send(const Socket& socket, const std::string& bytes) {
    ASSERT_EQ(::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// Loops because TCP may deliver a message in pieces. On close, error or timeout it stops and
// returns what came so far, so a result shorter than the size asked for means the rest did not
// arrive.
std::string Receive(const Socket& socket, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t now = ::recv(socket.fd(), bytes.data() + got, size - got, 0);
        if (now <= 0) {
            break;
        }
        got += static_cast<std::size_t>(now);
    }
    bytes.resize(got);
    return bytes;
}

// Collects data until recv reports the end, an error or the timeout. An empty result therefore
// means that nothing was sent before that.
std::string ReceiveUntilEnd(const Socket& socket) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(socket.fd(), buffer, sizeof buffer, 0)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// The address part of a SOCKS5 request: type, address and port.
std::string PortBytes(std::uint16_t port) {
    // High byte first, as network order demands: 443 becomes 0x01 0xbb.
    return {static_cast<char>(port >> 8), static_cast<char>(port & 0xff)};
}
std::string Ip(const std::string& text, std::uint16_t port) {
    const bool v6 = text.find(':') != std::string::npos;
    std::string bytes(v6 ? 16 : 4, '\0');
    ::inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), bytes.data());
    return (v6 ? "\x04" : "\x01") + bytes + PortBytes(port);
}
// The length goes in a single byte, so a name may have at most 255 characters: b.example is sent
// as 03 09, the nine letters, then the port. An empty name gives length 0, which one of the
// malformed requests below uses.
std::string Name(const std::string& name, std::uint16_t port) {
    return "\x03" + std::string(1, static_cast<char>(name.size())) + name + PortBytes(port);
}

// Version 5, one method offered, method 0. The explicit lengths here and below are needed because
// a literal with a zero byte would otherwise be cut off at that byte.
const std::string kNoAuthentication("\x05\x01\x00", 3);
const std::string kMethodChosen("\x05\x00", 2);
// Every reply of the stand-in names 0.0.0.0:0 as its bound address.
std::string Reply(char code) {
    // Version, reply code, a reserved zero, address type 1, four address bytes and two port bytes:
    // ten in total, the number SocksConnect waits for.
    return std::string("\x05", 1) + code + std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

// Greets without authentication and asks for a CONNECT; the reply (empty if it closed).
std::string SocksConnect(const Socket& socket, const std::string& address) {
    // The request goes out only after the method reply was read, so a refused greeting is told
    // apart from a refused request. The socket is left open, ready for payload after a success.
    Send(socket, kNoAuthentication);
    if (Receive(socket, 2) != kMethodChosen) {
        return {};
    }
    // Version 5, command 1 for CONNECT and a reserved zero, followed by the address built by Ip or
    // Name.
    Send(socket, std::string("\x05\x01\x00", 3) + address);
    return Receive(socket, 10);
}

// A TCP echo server on 127.0.0.1, one connection at a time.
class EchoServer {
public:
    // LocalSocket writes the chosen port into port_ while listener_ is being initialised, and the
    // thread starts last, when the listener is ready for accept.
    EchoServer() : listener_(LocalSocket(true, &port_)), thread_([this] { run(); }) {}
    ~EchoServer() {
        ::shutdown(listener_.fd(), SHUT_RDWR);
        // Shutting the listener down makes the blocked accept fail, which ends run(). If a client
        // is still connected, the join waits until that connection ends, so clients have to be
        // gone before the server.
        thread_.join();
    }
    std::uint16_t port() const { return port_; }

private:
    void run() {
        // The outer loop ends when accept fails, the inner one when the client closes or breaks
        // off. A second client waits in the listen queue until the first is done.
        for (int client; (client = ::accept(listener_.fd(), nullptr, nullptr)) >= 0;) {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
                ::send(client, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    // The order of these fields is needed: port_ gets its zero before LocalSocket fills it, and
    // the thread, which uses listener_, is created after it.
    std::uint16_t port_ = 0;
    Socket listener_;
    std::thread thread_;
};

// Filled in only for a core that was waited for. An exit code of -1 stands for no normal exit, for
// instance death by a signal.
struct Outcome {
    int exitCode = -1;
    std::string standardError;
};

// Runs the stand-in core; with `wait`, to its end, else until the object goes.
class StandIn {
public:
    StandIn(const std::filesystem::path& folder, Json config,
            const std::vector<std::string>& environment, bool wait = false) {
        const std::filesystem::path configFile = folder / "config.json";
        const std::filesystem::path reportFile = folder / "report.json";
        const std::filesystem::path errorFile = folder / "stderr.txt";
        // The configuration was taken by value, so adding the report path leaves the caller's copy
        // as it was.
        config["standIn"]["reportFile"] = reportFile.string();
        // Tests start several cores in one folder. A report left by an earlier one would end the
        // wait below at once and give the ports of a process that is gone.
        std::filesystem::remove(reportFile);
        std::ofstream(configFile) << config.dump();

        // The child gets the test's own environment plus the extra NAME=value entries of the case.
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            variables.emplace_back(*variable);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        // The pointers refer into the strings of variables, so they are taken after the last
        // insertion; a growing vector would move the strings and leave them dangling. The list
        // must end with a null pointer.
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        // The argument array needs writable char pointers, hence the local strings, which live
        // until the spawn has returned.
        std::string run = "run", flag = "-config", path = configFile.string(), program = kCore;
        char* argv[] = {program.data(), run.data(), flag.data(), path.data(), nullptr};
        // Standard error goes to a file that is truncated at each start, so that its text can be
        // shown when the start fails and checked when the core is expected to refuse.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::posix_spawn(&pid_, kCore.c_str(), &actions, nullptr, argv, envp.data()), 0);
        ::posix_spawn_file_actions_destroy(&actions);

        if (wait) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // The process has been reaped and its number may be given to another one, so the
            // destructor must not signal it.
            pid_ = 0;
            outcome_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            outcome_.standardError = ReadFile(errorFile);
            return;
        }
        // The core has no other way to say that it is ready, so the appearance of the report is
        // polled until the deadline. A core that dies early is noticed when the time is up, and
        // its standard error is then printed.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
        while (!std::filesystem::exists(reportFile) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::string report = ReadFile(reportFile);
        EXPECT_FALSE(report.empty()) << ReadFile(errorFile);
        if (!report.empty()) {
            // The configuration asks for port 0, so the real ports are known only from here. They
            // are indexed in the order of the configured inbounds.
            ports_ = Json::parse(report)["ports"].get<std::vector<std::uint16_t>>();
        }
    }
    // Kills without a graceful stop and then waits, so that no zombie remains and the next core in
    // the same folder does not overlap with this one.
    ~StandIn() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Zero for an inbound that was not reported, for example after a failed start; connecting then
    // fails as a test expectation rather than reading past the vector.
    std::uint16_t port(std::size_t inbound) const {
        return inbound < ports_.size() ? ports_[inbound] : 0;
    }
    const Outcome& outcome() const { return outcome_; }

private:
    pid_t pid_ = 0;
    std::vector<std::uint16_t> ports_;
    Outcome outcome_;
};

// Positions in the inbounds array that config() writes; they must change along with its order.
constexpr std::size_t kSplit = 0;
constexpr std::size_t kFull = 1;

class StandInRoutingTest : public ::testing::Test {
protected:
    // The shape of the configuration Tamrel writes, with rules for every kind of item and names
    // that the stand-in resolves itself.
    Json config() const {
        const auto inbound = [](const char* tag) {
            return Json{{"listen", "127.0.0.1"},
                        {"port", 0},
                        {"protocol", "socks"},
                        {"tag", tag},
                        {"settings", {{"udp", true}, {"auth", "noauth"}}}};
        };
        // Builds one rule tied to a single inbound. Without a kind the inbound tag is the sole
        // condition, so the rule takes whatever arrives there.
        const auto rule = [](const char* inboundTag, const char* kind, Json items,
                             const char* outbound) {
            Json made = {{"type", "field"}, {"inboundTag", {inboundTag}}};
            if (kind != nullptr) {
                made[kind] = std::move(items);
            }
            made["outboundTag"] = outbound;
            return made;
        };
        return {
            {"log",
             {{"access", accessLog().string()},
              {"error", (folder_.path() / "error.log").string()},
              {"loglevel", "warning"}}},
            {"inbounds", {inbound("split-socks"), inbound("full-vpn-socks")}},
            {"outbounds",
             {{{"protocol", "freedom"}, {"tag", "direct"}},
              {{"protocol", "vless"}, {"tag", "proxy"}},
              {{"protocol", "blackhole"}, {"tag", "block"}}}},
            {"routing",
             {{"domainStrategy", "IPIfNonMatch"},
              {"rules",
               {rule("full-vpn-socks", nullptr, {}, "proxy"),
                rule("split-socks", "domain", {"full:blocked.example"}, "block"),
                rule("split-socks", "domain",
                     {"full:localhost", "full:exact.example", "domain:b.example"}, "proxy"),
                rule("split-socks", "ip", {"127.0.0.2/31", "::1/128"}, "proxy")}}}},
            {"dns",
             {{"hosts",
               {{"sub.exact.example", "127.0.0.1"},
                {"xb.example", "127.0.0.1"},
                {"plain.example", "127.0.0.1"},
                {"v4.example", {"127.0.0.2"}},
                {"v6.example", "::1"}}}}},
        };
    }

    std::filesystem::path accessLog() const { return folder_.path() / "access.log"; }

    // The last access log line is about this connection.
    void expectLogged(const std::string& inbound, const std::string& destination,
                      const std::string& outbound) const {
        // Looks at the last line alone, so it must be called before another connection is made,
        // and the core must have written the line by the time its reply arrives.
        const std::vector<std::string> lines = Lines(ReadFile(accessLog()));
        ASSERT_FALSE(lines.empty());
        static const std::regex kShape(
            R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d from 127\.0\.0\.1:\d+ accepted tcp:.*)");
        EXPECT_TRUE(std::regex_match(lines.back(), kShape)) << lines.back();
        // The full ending is compared, for example " accepted tcp:blocked.example:443 [split-socks
        // -> block]", so a wrong inbound or outbound fails just like a wrong destination.
        EXPECT_TRUE(lines.back().ends_with(" accepted tcp:" + destination + " [" + inbound +
                                           " -> " + outbound + "]"))
            << lines.back();
    }

    testing::TempFolder folder_;
    // Declared before relay_, whose initialiser needs the port, and destroyed after it. The cores
    // are local to the tests and so are gone before either.
    EchoServer echo_;
    // Sends everything it is asked for to the echo server.
    RecordingRelay relay_{"127.0.0.1:" + std::to_string(echo_.port())};
};

// Takes one connection per case through a single core and checks four things: the reply, the log
// line, the echoed payload and whether the relay saw it.
TEST_F(StandInRoutingTest, RoutesEachConnectionByTheRulesInOrder) {
    const StandIn core(folder_.path(), config(), {"XRAY_STAND_IN_UPSTREAM=" + relay_.endpoint()});
    const std::uint16_t port = echo_.port();
    const std::string at = ":" + std::to_string(port);
    struct Case {
        std::size_t inbound;
        std::string address;
        std::string destination;  // as logged and as the relay is asked for it
        std::string outbound;
    };
    const Case cases[] = {
        {kSplit, Name("localhost", port), "localhost" + at, "proxy"},
        {kSplit, Name("LocalHost", port), "LocalHost" + at, "proxy"},
        {kSplit, Name("exact.example", port), "exact.example" + at, "proxy"},
        {kSplit, Name("sub.exact.example", port), "sub.exact.example" + at, "direct"},
        {kSplit, Name("b.example", port), "b.example" + at, "proxy"},
        {kSplit, Name("a.b.example", port), "a.b.example" + at, "proxy"},
        {kSplit, Name("xb.example", port), "xb.example" + at, "direct"},
        {kSplit, Ip("127.0.0.3", port), "127.0.0.3" + at, "proxy"},
        {kSplit, Ip("127.0.0.1", port), "127.0.0.1" + at, "direct"},
        {kSplit, Ip("::1", port), "[::1]" + at, "proxy"},
        {kSplit, Name("127.0.0.3", port), "127.0.0.3" + at, "proxy"},
        // Resolved only after no domain item matched.
        {kSplit, Name("v4.example", port), "v4.example" + at, "proxy"},
        {kSplit, Name("v6.example", port), "v6.example" + at, "proxy"},
        {kSplit, Name("plain.example", port), "plain.example" + at, "direct"},
        {kFull, Ip("127.0.0.1", port), "127.0.0.1" + at, "proxy"},
        {kFull, Name("xb.example", port), "xb.example" + at, "proxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination + " on inbound " + std::to_string(c.inbound));
        // The relay keeps records across cases, so the count before the connection is what shows
        // whether this one added a record.
        const std::size_t relayed = relay_.records().size();
        const Socket client = ConnectTo(core.port(c.inbound));
        ASSERT_EQ(SocksConnect(client, c.address), Reply(0));
        expectLogged(c.inbound == kSplit ? "split-socks" : "full-vpn-socks", c.destination,
                     c.outbound);
        const std::string message = "ping " + c.destination;
        Send(client, message);
        EXPECT_EQ(Receive(client, message.size()), message);

        // Read while the client is still connected, so the relay has to count bytes as they pass
        // and not at the end of the connection. The echo makes both directions equal to the
        // message length.
        const std::vector<RecordingRelay::Record> records = relay_.records();
        if (c.outbound == "proxy") {
            ASSERT_EQ(records.size(), relayed + 1);
            EXPECT_EQ(records.back().destination, c.destination);
            EXPECT_EQ(records.back().bytesUp, message.size());
            EXPECT_EQ(records.back().bytesDown, message.size());
        } else {
            EXPECT_EQ(records.size(), relayed);
        }
    }
    // One line per connection: none is missing and none is logged twice.
    EXPECT_EQ(Lines(ReadFile(accessLog())).size(), std::size(cases));
}

TEST_F(StandInRoutingTest, BlockedTrafficIsRefusedAndLogged) {
    const StandIn core(folder_.path(), config(), {"XRAY_STAND_IN_UPSTREAM=" + relay_.endpoint()});
    const Socket client = ConnectTo(core.port(kSplit));
    // Code 2 is SOCKS5's "connection not allowed by ruleset". The name has no hosts entry and
    // needs none, as a domain rule decides before any lookup.
    EXPECT_EQ(SocksConnect(client, Name("blocked.example", 443)), Reply(2));
    EXPECT_EQ(ReceiveUntilEnd(client), "");
    expectLogged("split-socks", "blocked.example:443", "block");
    EXPECT_TRUE(relay_.records().empty());
}

TEST_F(StandInRoutingTest, ProxiedTrafficWithoutAWorkingUpstream) {
    std::uint16_t closedPort = 0;
    // Held for the whole test so that the port stays bound but not listening, and connecting to it
    // is refused.
    const Socket closed = LocalSocket(false, &closedPort);
    // A relay that can itself be reached but sends everything to the closed port, which separates
    // a failing destination from a missing upstream.
    RecordingRelay deadEnd("127.0.0.1:" + std::to_string(closedPort));
    const struct {
        std::vector<std::string> environment;
        std::string reply;
    } cases[] = {
        // No upstream: out directly, to the echo server.
        {{}, Reply(0)},
        {{"XRAY_STAND_IN_UPSTREAM="}, Reply(0)},
        // The upstream cannot reach the destination, or is not there.
        {{"XRAY_STAND_IN_UPSTREAM=" + deadEnd.endpoint()}, Reply(1)},
        {{"XRAY_STAND_IN_UPSTREAM=127.0.0.1:" + std::to_string(closedPort)}, Reply(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.empty() ? "no upstream" : c.environment.front());
        const StandIn core(folder_.path(), config(), c.environment);
        const Socket client = ConnectTo(core.port(kSplit));
        EXPECT_EQ(SocksConnect(client, Name("localhost", echo_.port())), c.reply);
        // The log names the outbound that the rules chose, so it says proxy even where the core,
        // having no upstream, connects directly.
        expectLogged("split-socks", "localhost:" + std::to_string(echo_.port()), "proxy");
        if (c.reply == Reply(0)) {
            Send(client, "hello");
            EXPECT_EQ(Receive(client, 5), "hello");
        } else {
            EXPECT_EQ(ReceiveUntilEnd(client), "");
        }
    }
    // No case points at the fixture's relay, so a record here would mean that a core found an
    // upstream it was not given.
    EXPECT_TRUE(relay_.records().empty());
}

TEST_F(StandInRoutingTest, AnswersWhatItRefusesAndSurvivesGarbage) {
    const StandIn core(folder_.path(), config(), {});
    std::uint16_t closedPort = 0;
    const Socket closed = LocalSocket(false, &closedPort);
    const std::string ipv4 = Ip("127.0.0.1", 80);
    // The codes follow SOCKS5: 7 is an unsupported command, 8 an unsupported address type, 4 an
    // unreachable host and 5 a refused connection; method 0xff means none is acceptable. Input
    // that is not a complete SOCKS5 greeting gets no answer, just a close. "cut short" announces
    // two methods but sends one.
    const struct {
        const char* name;
        std::string sent;
        std::string received;  // until the stand-in closes
    } cases[] = {
        {"no acceptable method", std::string("\x05\x01\x02", 3), std::string("\x05\xff", 2)},
        {"bind", kNoAuthentication + std::string("\x05\x02\x00", 3) + ipv4,
         kMethodChosen + Reply(7)},
        {"udp associate", kNoAuthentication + std::string("\x05\x03\x00", 3) + ipv4,
         kMethodChosen + Reply(7)},
        {"unknown address type", kNoAuthentication + std::string("\x05\x01\x00\x05", 4),
         kMethodChosen + Reply(8)},
        {"empty name", kNoAuthentication + std::string("\x05\x01\x00", 3) + Name("", 80),
         kMethodChosen + Reply(4)},
        {"refused destination",
         kNoAuthentication + std::string("\x05\x01\x00", 3) + Ip("127.0.0.1", closedPort),
         kMethodChosen + Reply(5)},
        {"HTTP", "GET / HTTP/1.1\r\n\r\n", ""},
        {"SOCKS4", std::string("\x04\x01\x00\x50\x7f\x00\x00\x01\x00", 9), ""},
        {"cut short", std::string("\x05\x02\x00", 3), ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Socket client = ConnectTo(core.port(kSplit));
        Send(client, c.sent);
        ::shutdown(client.fd(), SHUT_WR);
        // The sending side was shut down first, so the core sees the end of the input. Without
        // that, the incomplete cases would leave it waiting for more bytes.
        EXPECT_EQ(ReceiveUntilEnd(client), c.received);
    }
    // The same core has to serve a normal client after the malformed ones.
    const Socket client = ConnectTo(core.port(kSplit));
    EXPECT_EQ(SocksConnect(client, Ip("127.0.0.1", echo_.port())), Reply(0));
    // The two lines are the refused destination and the final connection. The other cases fail
    // before there is a destination to route, so they leave no entry.
    EXPECT_EQ(Lines(ReadFile(accessLog())).size(), 2u);
    EXPECT_NE(
        ReadFile(folder_.path() / "error.log").find("127.0.0.1:" + std::to_string(closedPort)),
        std::string::npos);
}

TEST_F(StandInRoutingTest, RefusesConfigurationsItCannotHonour) {
    // Appends one bad rule to an otherwise valid configuration, so the refusal can only come from
    // that rule.
    const auto withRule = [this](Json rule) {
        Json made = config();
        made["routing"]["rules"].push_back(std::move(rule));
        return made;
    };
    Json strategy = config();
    strategy["routing"]["domainStrategy"] = "IPOnly";
    Json protocol = config();
    protocol["inbounds"][0]["protocol"] = "http";
    const struct {
        Json config;
        std::string environment;
        std::string reason;
    } cases[] = {
        {withRule({{"ip", {"10.0.0.0/8"}}, {"outboundTag", "elsewhere"}}), "", "names no outbound"},
        {withRule({{"ip", {"10.0.0.0/33"}}, {"outboundTag", "proxy"}}), "", "10.0.0.0/33"},
        {withRule({{"domain", {"geosite:cn"}}, {"outboundTag", "proxy"}}), "", "geosite:cn"},
        {withRule({{"port", "443"}, {"outboundTag", "proxy"}}), "", "\"port\""},
        {withRule({{"outboundTag", "proxy"}}), "", "without conditions"},
        {strategy, "", "IPOnly"},
        {protocol, "", "only socks"},
        {config(), "XRAY_STAND_IN_UPSTREAM=nowhere", "XRAY_STAND_IN_UPSTREAM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Passing true makes the constructor wait for the exit, so the outcome is complete when it
        // returns. An empty environment string stands for no extra variable.
        const StandIn core(folder_.path(), c.config,
                           c.environment.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.environment},
                           true);
        EXPECT_EQ(core.outcome().exitCode, 23);
        EXPECT_TRUE(core.outcome().standardError.starts_with("Failed to start: "))
            << core.outcome().standardError;
        EXPECT_NE(core.outcome().standardError.find(c.reason), std::string::npos)
            << core.outcome().standardError;
    }
}

TEST(StandInVersionTest, SaysItIsATestDouble) {
    FILE* output = ::popen((kCore + " --version").c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[256];
    // Reads to the end of the output before pclose, which waits for the process and returns its
    // status; zero means a normal exit with code 0.
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        text += buffer;
    }
    EXPECT_EQ(::pclose(output), 0);
    EXPECT_TRUE(text.starts_with("Xray stand-in (test double)")) << text;
}

}  // namespace
}  // namespace tamrel::host
