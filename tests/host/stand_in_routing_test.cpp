// The stand-in core from the outside: SOCKS5 on its inbounds, the routing rules of a
// configuration shaped like Tamrel's, the upstream relay and the access log; and the process
// contract it shares with the real core: its version, its failures on standard output, the
// REALITY key by version and when its entries listen.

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

// Drives a separately built core executable as a child process and judges it by its sockets, its
// output files, its exit code and a JSON report. A StandIn object writes a configuration into a
// temporary folder, spawns the program and, unless told otherwise, waits for the report, which
// supplies the ports the tests connect to. The socket helpers speak SOCKS5 byte by byte, while an
// echo server and a recording relay on loopback show whether traffic went out directly or through
// the upstream. Cases of one test reuse one folder, so outputs are truncated and an old report is
// removed before a new start.
extern char** environ;

namespace tamrel::host {
namespace {

using Json = nlohmann::json;
using test::RecordingRelay;

// The path comes from the build as a macro. Spawn() uses it both as the file to execute and as
// argv[0], and posix_spawn does not search PATH for it.
const std::string kCore = TAMREL_STAND_IN_XRAY;
// Only a safety net for a test that would otherwise hang.
constexpr int kPatienceSeconds = 30;

// A file that cannot be opened reads as an empty string; waitForReport() relies on this to tell a
// report that never came.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, so a line count
// equals the number of entries written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Sole owner of a descriptor. A negative one means it owns nothing, which is how a moved-from
// object avoids closing the descriptor a second time; the user-declared move also rules out
// copies.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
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
    // SOCK_CLOEXEC keeps the descriptor out of the spawned cores. An inherited copy would hold the
    // port or the connection open after the test had closed its own.
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The port stays zero, so the kernel picks a free one at bind, and getsockname then reads the
    // choice back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), length);
    if (listening) {
        ::listen(socket.fd(), 16);
    }
    ::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    // The caller has to keep the returned socket alive for as long as the port must stay taken; a
    // bound socket that does not listen makes connections to it fail at once.
    return socket;
}

Socket ConnectTo(std::uint16_t port) {
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The timeout bounds a single recv, not the whole exchange. When it runs out recv returns -1,
    // which ends the receive helpers below with whatever they had got.
    const timeval patience{kPatienceSeconds, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A failed connection is recorded, but the test goes on with the unconnected socket, so the
    // first Send() or Receive() on it fails as well.
    EXPECT_EQ(::connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would kill
// the test process. A fatal assertion here leaves only this function, not the calling test. Empty
// input passes, as zero bytes sent equal a size of zero.
void Send(const Socket& socket, const std::string& bytes) {
    ASSERT_EQ(::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// Loops because TCP may deliver a reply in pieces. The result is shorter than asked when the peer
// closes, an error occurs or the timeout expires, so comparing it with the expected bytes also
// checks its length.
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

// Returns what came before the peer closed; an error or the receive timeout ends the loop in the
// same way.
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
    // Network order, high byte first: port 443 is 0x01bb and becomes the bytes 01 bb.
    return {static_cast<char>(port >> 8), static_cast<char>(port & 0xff)};
}
std::string Ip(const std::string& text, std::uint16_t port) {
    // A colon occurs in IPv6 text only, so it decides between 16 and 4 address bytes and, below,
    // between address types 4 and 1.
    const bool v6 = text.find(':') != std::string::npos;
    std::string bytes(v6 ? 16 : 4, '\0');
    ::inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), bytes.data());
    return (v6 ? "\x04" : "\x01") + bytes + PortBytes(port);
}
std::string Name(const std::string& name, std::uint16_t port) {
    // One length byte precedes the name, so a name can have at most 255 bytes. An empty name
    // yields a length byte of zero, which the refusal test sends on purpose. Text that looks like
    // an IP address still goes out as address type 3 here.
    return "\x03" + std::string(1, static_cast<char>(name.size())) + name + PortBytes(port);
}

// Version 5, one method offered, method 0. The explicit length is needed because the last byte is
// zero and would otherwise end the literal.
const std::string kNoAuthentication("\x05\x01\x00", 3);
const std::string kMethodChosen("\x05\x00", 2);
// Every reply of the stand-in names 0.0.0.0:0 as its bound address.
std::string Reply(char code) {
    // Version, code, reserved byte, address type 1, four address bytes and two port bytes make ten
    // in total, the size SocksConnect() reads.
    return std::string("\x05", 1) + code + std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

// Greets without authentication and asks for a CONNECT; the reply (empty if it closed).
std::string SocksConnect(const Socket& socket, const std::string& address) {
    Send(socket, kNoAuthentication);
    // The request goes out only after the method was accepted. A server that closes, or picks
    // another method, gives an empty result that equals no Reply().
    if (Receive(socket, 2) != kMethodChosen) {
        return {};
    }
    Send(socket, std::string("\x05\x01\x00", 3) + address);
    return Receive(socket, 10);
}

// A TCP echo server on 127.0.0.1, one connection at a time.
class EchoServer {
public:
    // Members are initialised in the order of their declaration, so port_ gets its zero first,
    // LocalSocket() then fills it in, and the thread starts last, when the listener is ready to be
    // used.
    EchoServer() : listener_(LocalSocket(true, &port_)), thread_([this] { run(); }) {}
    ~EchoServer() {
        ::shutdown(listener_.fd(), SHUT_RDWR);
        // Shutting the listener down makes the blocked accept fail, which ends run(). A client
        // that is still connected keeps run() in its inner loop, so connections must have ended
        // before this join can return.
        thread_.join();
    }
    std::uint16_t port() const { return port_; }

private:
    void run() {
        // The next client is accepted only after the current one has ended its side. Further
        // connections wait in the backlog meanwhile, so a test must close one echoed connection
        // before it expects an answer on another.
        for (int client; (client = ::accept(listener_.fd(), nullptr, nullptr)) >= 0;) {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
                ::send(client, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    // Must stay declared before listener_, whose initialisation writes the port here; declared
    // after it, the default of zero would overwrite the chosen port.
    std::uint16_t port_ = 0;
    Socket listener_;
    std::thread thread_;
};

// The exit code stays -1 until a process has ended by itself, the same value WaitForExit() gives
// for one killed by a signal.
struct Outcome {
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

// Starts the stand-in with these arguments and these variables besides this process's, its
// standard output and error going to files.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::filesystem::path& outputFile, const std::filesystem::path& errorFile) {
    // The strings are collected completely before pointers to them are taken. Adding one later
    // could reallocate the vector and leave the pointers in envp dangling; words and argv below
    // follow the same order.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    // Both arrays end with a null pointer, which is how posix_spawn finds their length.
    envp.push_back(nullptr);
    std::vector<std::string> words = {kCore};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, kCore.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Its exit code; -1 for a signal.
int WaitForExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only the low eight bits of an exit code arrive here, so a program that exits with -1 is seen
    // as 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a test waits for after starting the core.
enum class Until {
    kReport,   // its report
    kStarted,  // nothing: the test calls waitForReport()
    kEnd,      // its end
};

// How the report is asked for: by the configuration's "standIn", or by XRAY_STAND_IN_REPORT_FILE
// alone (as for a core that Tamrel starts with a configuration of its own).
enum class ReportBy { kSwitch, kVariable };

// Runs the stand-in core until the object goes (with Until::kEnd, to its end).
class StandIn {
public:
    StandIn(const std::filesystem::path& folder, Json config, std::vector<std::string> environment,
            Until until = Until::kReport, ReportBy reportBy = ReportBy::kSwitch)
        : configFile_(folder / "config.json"),
          reportFile_(folder / "report.json"),
          outputFile_(folder / "stdout.txt"),
          errorFile_(folder / "stderr.txt") {
        // With kVariable the configuration is written exactly as the caller built it, without a
        // "standIn" section. With kSwitch the assignment creates that section if there is none,
        // and keeps the switches already in it.
        if (reportBy == ReportBy::kVariable) {
            environment.push_back("XRAY_STAND_IN_REPORT_FILE=" + reportFile_.string());
        } else {
            config["standIn"]["reportFile"] = reportFile_.string();
        }
        // Has to happen before the start: several cores of one test share the folder, and
        // waitForReport() would take the report of the previous one for its own.
        std::filesystem::remove(reportFile_);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the process that reads it exists.
        std::ofstream(configFile_) << config.dump();
        // Taken before the spawn, so that it is a lower bound: whatever the core does at least N
        // milliseconds after starting also comes at least N milliseconds after this.
        started_ = std::chrono::steady_clock::now();
        pid_ =
            Spawn({"run", "-config", configFile_.string()}, environment, outputFile_, errorFile_);

        if (until == Until::kEnd) {
            outcome_.exitCode = WaitForExit(pid_);
            // The process has been reaped and its number may be reused, so zero keeps the
            // destructor from signalling it. No report is read on this path: port() gives 0 and
            // report() stays null.
            pid_ = 0;
            outcome_.standardOutput = ReadFile(outputFile_);
            outcome_.standardError = ReadFile(errorFile_);
        } else if (until == Until::kReport) {
            waitForReport();
        }
    }

    void waitForReport() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
        // The file's appearance is the signal. The loop also ends at the deadline, and then the
        // empty text below fails the test and shows what the core had printed.
        while (!std::filesystem::exists(reportFile_) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::string report = ReadFile(reportFile_);
        EXPECT_FALSE(report.empty()) << ReadFile(outputFile_) << ReadFile(errorFile_);
        if (!report.empty()) {
            report_ = Json::parse(report);
            // The order is relied on to be that of the configuration's inbounds, since port()
            // takes an inbound's position as its index.
            ports_ = report_["ports"].get<std::vector<std::uint16_t>>();
        }
    }

    ~StandIn() {
        // SIGKILL cannot be ignored, so the wait that follows it ends even for a core that hangs,
        // and no zombie is left. Zero means the process was already reaped.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would hold the same process number, and the second destructor would signal a process
    // that is already gone.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    std::uint16_t port(std::size_t inbound) const {
        // An index without a port gives 0 instead of reading past the end; this covers a core that
        // never reported and one that listens on nothing.
        return inbound < ports_.size() ? ports_[inbound] : 0;
    }
    const Json& report() const { return report_; }
    const Outcome& outcome() const { return outcome_; }
    const std::filesystem::path& configFile() const { return configFile_; }
    // Just before it was started.
    std::chrono::steady_clock::time_point started() const { return started_; }
    std::string standardOutput() const { return ReadFile(outputFile_); }

    bool running() {
        // With WNOHANG, waitpid returns 0 while the process lives and its number once it has
        // ended. That second answer also reaps it, so pid_ is cleared and the destructor leaves it
        // alone.
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
        }
        return pid_ > 0;
    }

private:
    std::filesystem::path configFile_;
    std::filesystem::path reportFile_;
    std::filesystem::path outputFile_;
    std::filesystem::path errorFile_;
    std::chrono::steady_clock::time_point started_;
    pid_t pid_ = 0;
    std::vector<std::uint16_t> ports_;
    Json report_;
    Outcome outcome_;
};

// The banner's first line after "Xray VERSION", and its second line.
const std::string kBannerEnd = " (Xray, Penetrates Everything.) stand-in (Tamrel test double)";
const std::string kSecondLine = "A unified platform for anti-censorship.";

// How the stand-in, as Xray, begins the line of a configuration it refuses.
std::string FailurePrefix(const std::filesystem::path& configFile) {
    // The path is part of the text, so a match also shows that the core was given the file this
    // test wrote.
    return "Failed to start: main: failed to load config files: [" + configFile.string() +
           "] > infra/conf: ";
}

Json SocksInbound(std::uint16_t port) {
    return Json{{"listen", "127.0.0.1"}, {"port", port}, {"protocol", "socks"}};
}

// One entry, and the test switches when given.
Json ConfigListeningOn(std::uint16_t port, const Json& standIn = Json()) {
    Json config = {{"inbounds", {SocksInbound(port)}}};
    // A null value leaves the section out altogether. The cases driven by a variable depend on
    // that, because they stand for a configuration that knows nothing of the test switches.
    if (!standIn.is_null()) {
        config["standIn"] = standIn;
    }
    return config;
}

// Positions in the "inbounds" array of config() below, and therefore in the reported ports; they
// must change together with that array.
constexpr std::size_t kSplit = 0;
constexpr std::size_t kFull = 1;

// Provides a full routing configuration along with the two far ends that traffic can reach. Direct
// connections arrive at the echo server straight away, proxied ones through the relay, and both
// get their bytes echoed, so only the relay's records and the access log tell the routes apart.
class StandInRoutingTest : public ::testing::Test {
protected:
    // The shape of the configuration Tamrel writes, with rules for every kind of item and names
    // that the stand-in resolves itself.
    Json config() const {
        // Port 0 lets the system choose, so tests can run side by side; the real numbers come from
        // the report.
        const auto inbound = [](const char* tag) {
            return Json{{"listen", "127.0.0.1"},
                        {"port", 0},
                        {"protocol", "socks"},
                        {"tag", tag},
                        {"settings", {{"udp", true}, {"auth", "noauth"}}}};
        };
        const auto rule = [](const char* inboundTag, const char* kind, Json items,
                             const char* outbound) {
            Json made = {{"type", "field"}, {"inboundTag", {inboundTag}}};
            // Without a kind the rule has the inbound tag as its only condition, so it takes
            // whatever arrives on that inbound.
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
        const std::vector<std::string> lines = Lines(ReadFile(accessLog()));
        // Stops before lines.back() is used, which is undefined on an empty vector. The entry is
        // expected to be there already when the client has its SOCKS reply, as nothing waits for
        // it here.
        ASSERT_FALSE(lines.empty());
        static const std::regex kShape(
            R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d from 127\.0\.0\.1:\d+ accepted tcp:.*)");
        EXPECT_TRUE(std::regex_match(lines.back(), kShape)) << lines.back();
        // The leading " accepted tcp:" pins the start of the destination; without it,
        // "sub.exact.example" in the log would pass for "exact.example".
        EXPECT_TRUE(lines.back().ends_with(" accepted tcp:" + destination + " [" + inbound +
                                           " -> " + outbound + "]"))
            << lines.back();
    }

    // The order of these three matters: the relay's argument needs the echo server's port, so
    // echo_ comes before relay_. They are destroyed in reverse, after the cores and clients local
    // to a test, whose connections would otherwise keep the echo thread busy.
    testing::TempFolder folder_;
    EchoServer echo_;
    // Sends everything it is asked for to the echo server.
    RecordingRelay relay_{"127.0.0.1:" + std::to_string(echo_.port())};
};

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
    // The near misses show where matching stops: "full:exact.example" must not take
    // sub.exact.example, and "domain:b.example" takes a.b.example but not xb.example. The
    // "LocalHost" case needs matching to ignore case while the log and the relay keep the spelling
    // as sent.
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
        // The relay keeps its records for the whole test, so the count before the connection is
        // the baseline: proxied traffic must add exactly one and direct traffic none.
        const std::size_t relayed = relay_.records().size();
        const Socket client = ConnectTo(core.port(c.inbound));
        ASSERT_EQ(SocksConnect(client, c.address), Reply(0));
        expectLogged(c.inbound == kSplit ? "split-socks" : "full-vpn-socks", c.destination,
                     c.outbound);
        const std::string message = "ping " + c.destination;
        Send(client, message);
        EXPECT_EQ(Receive(client, message.size()), message);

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
    // One access log line per connection: no duplicates, and no line for the lookups made while
    // routing.
    EXPECT_EQ(Lines(ReadFile(accessLog())).size(), std::size(cases));
}

TEST_F(StandInRoutingTest, BlockedTrafficIsRefusedAndLogged) {
    const StandIn core(folder_.path(), config(), {"XRAY_STAND_IN_UPSTREAM=" + relay_.endpoint()});
    const Socket client = ConnectTo(core.port(kSplit));
    // Code 2 is the SOCKS5 answer for a connection the rules do not allow. The name has no host
    // entry and needs none, because a domain rule decides.
    EXPECT_EQ(SocksConnect(client, Name("blocked.example", 443)), Reply(2));
    EXPECT_EQ(ReceiveUntilEnd(client), "");
    expectLogged("split-socks", "blocked.example:443", "block");
    EXPECT_TRUE(relay_.records().empty());
}

TEST_F(StandInRoutingTest, ProxiedTrafficWithoutAWorkingUpstream) {
    std::uint16_t closedPort = 0;
    // Bound but not listening, and kept until the end of the test, so the port refuses connections
    // and no other process can take it in the meantime.
    const Socket closed = LocalSocket(false, &closedPort);
    // A relay that does answer but whose own target refuses. This separates an upstream that fails
    // to reach the destination from one that is missing; both must give code 1.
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
        // The first case has an empty list, so front() is reached only after the check.
        SCOPED_TRACE(c.environment.empty() ? "no upstream" : c.environment.front());
        const StandIn core(folder_.path(), config(), c.environment);
        const Socket client = ConnectTo(core.port(kSplit));
        EXPECT_EQ(SocksConnect(client, Name("localhost", echo_.port())), c.reply);
        // The line is expected for the failing cases too: it records the routing decision, not
        // whether the upstream could be reached.
        expectLogged("split-socks", "localhost:" + std::to_string(echo_.port()), "proxy");
        if (c.reply == Reply(0)) {
            Send(client, "hello");
            EXPECT_EQ(Receive(client, 5), "hello");
        } else {
            EXPECT_EQ(ReceiveUntilEnd(client), "");
        }
    }
    // None of the cases names the fixture's own relay as its upstream, so a record there would
    // mean the core took an address from somewhere else.
    EXPECT_TRUE(relay_.records().empty());
}

// Xray's SOCKS entry accepts a CONNECT before its outbound reaches the server: a server that is
// down, or a wrong key, shows only afterwards, as a connection that ends or stays silent.
TEST_F(StandInRoutingTest, AServerThatDoesNotAnswerCarriesNothingOfTheProxiedTraffic) {
    const struct {
        const char* name;
        Json standIn;
        std::string variable;
        bool drops;  // else silent
    } cases[] = {
        {"drop by variable", Json(), "XRAY_STAND_IN_SERVER=drop", true},
        {"silent by variable", Json(), "XRAY_STAND_IN_SERVER=silent", false},
        {"the switch wins", Json{{"server", "drop"}}, "XRAY_STAND_IN_SERVER=silent", true},
        {"silent by switch", Json{{"server", "silent"}}, "", false},
    };
    // The table covers both ways of setting the behaviour. Where both are present, "drop" in the
    // configuration must beat "silent" in the variable, and the connection ending is what shows
    // it.
    const std::uint16_t port = echo_.port();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json configuration = config();
        if (!c.standIn.is_null()) {
            configuration["standIn"] = c.standIn;
        }
        std::vector<std::string> environment = {"XRAY_STAND_IN_UPSTREAM=" + relay_.endpoint()};
        if (!c.variable.empty()) {
            environment.push_back(c.variable);
        }
        const StandIn core(folder_.path(), configuration, environment);

        // The full inbound sends all its traffic to the proxy outbound, so this name, which goes
        // out directly on the split inbound, is proxied here.
        const Socket proxied = ConnectTo(core.port(kFull));
        ASSERT_EQ(SocksConnect(proxied, Name("xb.example", port)), Reply(0));
        expectLogged("full-vpn-socks", "xb.example:" + std::to_string(port), "proxy");
        if (c.drops) {
            EXPECT_EQ(ReceiveUntilEnd(proxied), "");
        } else {
            Send(proxied, "ping");
            // Replaces the 30 second receive timeout with 300 ms, so that waiting for silence
            // stays short. recv then gives -1, whereas a closed connection would give 0.
            const timeval briefly{0, 300000};
            ::setsockopt(proxied.fd(), SOL_SOCKET, SO_RCVTIMEO, &briefly, sizeof briefly);
            char byte = 0;
            EXPECT_EQ(::recv(proxied.fd(), &byte, 1, 0), -1) << "open, and nothing came back";
        }
        // Direct traffic goes on as always.
        const Socket direct = ConnectTo(core.port(kSplit));
        ASSERT_EQ(SocksConnect(direct, Name("plain.example", port)), Reply(0));
        Send(direct, "hello");
        EXPECT_EQ(Receive(direct, 5), "hello");
    }
    // A working upstream was configured throughout, so empty records show that a server which does
    // not answer keeps proxied traffic from being relayed at all.
    EXPECT_TRUE(relay_.records().empty());
}

TEST_F(StandInRoutingTest, AnswersWhatItRefusesAndSurvivesGarbage) {
    const StandIn core(folder_.path(), config(), {});
    std::uint16_t closedPort = 0;
    const Socket closed = LocalSocket(false, &closedPort);
    const std::string ipv4 = Ip("127.0.0.1", 80);
    // Greeting and request go out in a single write, so the core must handle bytes that arrive
    // ahead of its method reply. The codes are those of SOCKS5: 4 host unreachable, 5 connection
    // refused, 7 command not supported, 8 address type not supported; ff as the method means none
    // was acceptable.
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
        // Writing is then shut down so that the core sees the end of input. "cut short" announces
        // two methods and sends one; with the connection left open for writing, the core could go
        // on waiting for the other.
        Send(client, c.sent);
        ::shutdown(client.fd(), SHUT_WR);
        EXPECT_EQ(ReceiveUntilEnd(client), c.received);
    }
    // A normal connection after all the malformed ones shows that the same process still serves.
    const Socket client = ConnectTo(core.port(kSplit));
    EXPECT_EQ(SocksConnect(client, Ip("127.0.0.1", echo_.port())), Reply(0));
    // The two are the refused destination and the good connection just made. The other cases were
    // turned away before they became a connection to route, so they leave no line.
    EXPECT_EQ(Lines(ReadFile(accessLog())).size(), 2u);
    EXPECT_NE(
        ReadFile(folder_.path() / "error.log").find("127.0.0.1:" + std::to_string(closedPort)),
        std::string::npos);
}

TEST_F(StandInRoutingTest, RefusesConfigurationsItCannotHonour) {
    // Appends one rule to an otherwise valid configuration, so that the refusal can only come from
    // that rule. config() returns a fresh object, which keeps the cases apart.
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
        {config(), "XRAY_STAND_IN_SERVER=later", "XRAY_STAND_IN_SERVER is not answers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const StandIn core(folder_.path(), c.config,
                           c.environment.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.environment},
                           Until::kEnd);
        // As Xray: on standard output, at its end, with nothing on standard error.
        EXPECT_EQ(core.outcome().exitCode, 23);
        const std::vector<std::string> lines = Lines(core.outcome().standardOutput);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with(FailurePrefix(core.configFile()))) << lines.back();
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
        EXPECT_EQ(core.outcome().standardError, "");
    }
}

// ---- The process contract: what Tamrel relies on of the real core ----

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
std::uint16_t FreePort() {
    std::uint16_t port = 0;
    // The returned socket is a temporary, closed at the end of this statement, which frees the
    // port for the core to bind.
    LocalSocket(false, &port);
    return port;
}

// Unlike ConnectTo(), a refusal is an answer here and not a test failure. A successful probe is a
// real connection to the core, closed as soon as this returns.
bool Accepts(std::uint16_t port) {
    const Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return ::connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Turns a time from the report into one that can be compared with this process's own. That works
// only if both processes read the same monotonic clock, as steady_clock does on Linux.
std::chrono::steady_clock::time_point SteadyTime(const Json& nanoseconds) {
    return std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(nanoseconds.get<long long>()));
}

// For runs that need no routing or far end. run() is for commands that end by themselves, as it
// waits for the exit before it reads the output; tests that need a live core use StandIn in the
// same folder.
class StandInContractTest : public ::testing::Test {
protected:
    // Runs `xray ARGUMENTS` to its end.
    Outcome run(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) const {
        const std::filesystem::path output = folder_.path() / "out.txt";
        const std::filesystem::path error = folder_.path() / "err.txt";
        Outcome outcome;
        outcome.exitCode = WaitForExit(Spawn(arguments, environment, output, error));
        outcome.standardOutput = ReadFile(output);
        outcome.standardError = ReadFile(error);
        return outcome;
    }

    testing::TempFolder folder_;
};

TEST_F(StandInContractTest, VersionAnswersInXraysFormWithTheVersionItIsGiven) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string output;
    } cases[] = {
        {{"version"}, {}, "Xray 25.4.30" + kBannerEnd + "\n" + kSecondLine + "\n"},
        {{"-version"},
         {"XRAY_STAND_IN_VERSION="},
         "Xray 25.4.30" + kBannerEnd + "\n" + kSecondLine + "\n"},
        {{"--version"},
         {"XRAY_STAND_IN_VERSION=25.1.30"},
         "Xray 25.1.30" + kBannerEnd + "\n" + kSecondLine + "\n"},
        // A program that is not Xray.
        {{"version"}, {"XRAY_STAND_IN_VERSION=none"}, "stand-in: no version\n"},
    };
    // The whole output is compared, so extra text fails too. An empty variable must count as unset
    // and give the default version.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.environment.empty() ? "" : " " + c.environment[0]));
        const Outcome outcome = run(c.arguments, c.environment);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.standardOutput, c.output);
        EXPECT_EQ(outcome.standardError, "");
    }
}

TEST_F(StandInContractTest, AVersionThatNeverAnswersWaitsUntilItIsKilled) {
    const std::filesystem::path output = folder_.path() / "out.txt";
    const pid_t pid =
        Spawn({"version"}, {"XRAY_STAND_IN_VERSION_HANG=1"}, output, folder_.path() / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Zero from waitpid with WNOHANG means the process is still running, and has not been reaped.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
    EXPECT_EQ(ReadFile(output), "");
    ::kill(pid, SIGKILL);
    // Reaps the killed process; -1 confirms that the signal ended it rather than an exit of its
    // own.
    EXPECT_EQ(WaitForExit(pid), -1);
}

TEST_F(StandInContractTest, FailsOnStandardOutputAfterItsBannerAndLeavesStandardErrorEmpty) {
    const std::filesystem::path badJson = folder_.path() / "bad.json";
    std::ofstream(badJson) << R"({"inbounds": [{"port": x}]})";
    const std::filesystem::path missing = folder_.path() / "missing.json";
    // Two entries on one port: the second cannot listen, which Xray tells as a server that did
    // not start (os.Exit(-1)) rather than as a configuration it refused.
    const std::uint16_t port = FreePort();
    const std::filesystem::path samePort = folder_.path() / "same-port.json";
    // The number has to be a definite one: with port 0 the system would give each entry its own
    // port, and nothing would clash.
    std::ofstream(samePort) << Json{{"inbounds", {SocksInbound(port), SocksInbound(port)}}}.dump();
    const struct {
        std::filesystem::path file;
        int exitCode;
        std::string failure;  // the start of the last line
    } cases[] = {
        {badJson, 23, FailurePrefix(badJson) + "invalid JSON: "},
        {missing, 23, FailurePrefix(missing) + "cannot read " + missing.string() + ": "},
        {samePort, 255,
         "Failed to start: app/proxyman/inbound: failed to listen TCP on " + std::to_string(port) +
             " > "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const Outcome outcome = run({"run", "-config", c.file.string()}, {});
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.standardError, "");
        const std::vector<std::string> lines = Lines(outcome.standardOutput);
        // Two banner lines, the line that names the configuration and the failure. The count
        // guards the indexing below and shows that a failure adds exactly one line.
        ASSERT_EQ(lines.size(), 4u) << outcome.standardOutput;
        EXPECT_EQ(lines[0], "Xray 25.4.30" + kBannerEnd);
        EXPECT_EQ(lines[1], kSecondLine);
        // The captured name is compared separately, so the path needs no escaping for the regular
        // expression. The line is expected for the missing file as well, so it must be printed
        // before the file is opened.
        const std::regex reading(
            R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6} \[Info\] infra/conf/serial: Reading config: )"
            R"(&\{Name:(.*) Format:json\})");
        std::smatch read;
        ASSERT_TRUE(std::regex_match(lines[2], read, reading)) << lines[2];
        EXPECT_EQ(read[1].str(), c.file.string());
        EXPECT_TRUE(lines[3].starts_with(c.failure)) << lines[3];
    }
}

TEST_F(StandInContractTest, ASwitchDrivenExitWritesItsTextsToTheirStreams) {
    // The last case gives its text as byte values because 0xff is not valid UTF-8, so a JSON
    // string could not carry it.
    const struct {
        Json standIn;
        std::string outputEnd;
        std::string error;
    } cases[] = {
        {{{"stdout", "Failed to start: later\n"}}, "Failed to start: later\n", ""},
        {{{"stderr", "on error\n"}}, "[Warning] core: Xray stand-in started\n", "on error\n"},
        {{{"stdout", "told\n"}, {"stderr", {0xff, 0x0a}}}, "told\n", "\xff\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standIn.dump());
        Json standIn = c.standIn;
        // Added to a copy, as the cases are const. The code 3 differs from the 23 and 255 of
        // failed starts, so it can only come from the switch.
        standIn["exitAfterMs"] = 0;
        standIn["exitCode"] = 3;
        Json config = ConfigListeningOn(0, standIn);
        // An empty path leaves the log on standard output, which is why the case without its own
        // "stdout" text expects the started line at the end there.
        config["log"] = {{"error", ""}};
        const StandIn core(folder_.path(), config, {}, Until::kEnd);
        EXPECT_EQ(core.outcome().exitCode, 3);
        EXPECT_TRUE(core.outcome().standardOutput.ends_with(c.outputEnd))
            << core.outcome().standardOutput;
        EXPECT_EQ(core.outcome().standardError, c.error);
    }
}

TEST_F(StandInContractTest, TheRealityKeyIsReadAsThePlayedVersionReadsIt) {
    // Builds a configuration whose only variables are the REALITY settings and the security type;
    // the entry uses port 0 so that successful starts do not collide.
    const auto reality = [](Json settings, const char* security = "reality") {
        return Json{{"inbounds", {SocksInbound(0)}},
                    {"outbounds",
                     {{{"protocol", "freedom"}, {"tag", "direct"}},
                      {{"protocol", "vless"},
                       {"tag", "proxy"},
                       {"streamSettings",
                        {{"network", "tcp"},
                         {"security", security},
                         {"realitySettings", std::move(settings)}}}}}}};
    };
    const Json password = {{"password", "key"}, {"serverName", "example.com"}};
    const Json publicKey = {{"publicKey", "key"}, {"serverName", "example.com"}};
    const Json neither = {{"serverName", "example.com"}};
    const Json emptyPassword = {{"password", ""}, {"publicKey", ""}};
    const std::string oldCore = "Failed to build REALITY config. > infra/conf: empty \"publicKey\"";
    const std::string newCore = "Failed to build REALITY config. > infra/conf: empty \"password\"";
    const struct {
        std::string version;  // empty: the default
        Json config;
        // The cases place the change at 25.3.6: from there on either "password" or "publicKey" is
        // enough, before it only "publicKey" counts. As text, 25.3.10 would sort before 25.3.6,
        // and 25.10.1 before 25.3.6 too. A missing part counts low, so 25.3 is old while 26 is
        // new. Empty values are treated as absent.
        std::string refusal;  // empty: it starts
    } cases[] = {
        {"", reality(password), ""},
        {"25.3.6", reality(password), ""},
        // Compared as numbers, not as text.
        {"25.3.10", reality(password), ""},
        {"25.10.1", reality(password), ""},
        {"26", reality(password), ""},
        {"25.3.5", reality(password), oldCore},
        {"25.3", reality(password), oldCore},
        {"25.1.30", reality(password), oldCore},
        {"25.1.30", reality(publicKey), ""},
        {"25.4.30", reality(publicKey), ""},
        {"25.4.30", reality(neither), newCore},
        {"25.4.30", reality(emptyPassword), newCore},
        {"25.1.30", reality(neither), oldCore},
        // Only a REALITY stream needs the key.
        {"25.1.30", reality(neither, "tls"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.version.empty() ? "default" : c.version) + " " + c.config.dump());
        const std::vector<std::string> environment = {"XRAY_STAND_IN_VERSION=" + c.version};
        if (c.refusal.empty()) {
            const StandIn core(folder_.path(), c.config, environment);
            // A port other than zero shows that the report came and the entry is listening, so the
            // settings were accepted and not merely left unread at the end of a failed run.
            EXPECT_NE(core.port(0), 0);
            const std::vector<std::string> lines = Lines(core.standardOutput());
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], "Xray " + (c.version.empty() ? "25.4.30" : c.version) + kBannerEnd);
            continue;
        }
        const StandIn core(folder_.path(), c.config, environment, Until::kEnd);
        EXPECT_EQ(core.outcome().exitCode, 23);
        // The newline in front makes this the whole last line, so nothing may precede the prefix
        // or follow the refusal.
        EXPECT_TRUE(core.outcome().standardOutput.ends_with(
            "\n" + FailurePrefix(core.configFile()) + c.refusal + "\n"))
            << core.outcome().standardOutput;
    }
}

// Each readiness switch, once in the configuration and once by its variable alone (as for a core
// that Tamrel starts with its own configuration, which has no "standIn").
struct ReadinessCase {
    const char* name;
    Json standIn;
    std::string variable;

    // An empty variable selects the configuration switch here and in reportBy(), so the two must
    // test the same condition; otherwise a case meant to work by variable alone would still get a
    // "standIn" section.
    std::vector<std::string> environment() const {
        return variable.empty() ? std::vector<std::string>{} : std::vector<std::string>{variable};
    }
    ReportBy reportBy() const { return variable.empty() ? ReportBy::kSwitch : ReportBy::kVariable; }
};

TEST_F(StandInContractTest, ListensOnlyTheSetTimeAfterReadingTheConfiguration) {
    constexpr std::chrono::milliseconds kDelay(400);
    const ReadinessCase cases[] = {
        {"switch", {{"listenAfterMs", kDelay.count()}}, ""},
        {"variable", nullptr, "XRAY_STAND_IN_LISTEN_AFTER_MS=" + std::to_string(kDelay.count())},
    };
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t port = FreePort();
        // kStarted returns right after the spawn, because waiting for the report would already
        // take up the delay that the probe must fall into.
        StandIn core(folder_.path(), ConfigListeningOn(port, c.standIn), c.environment(),
                     Until::kStarted, c.reportBy());
        const bool acceptedAtOnce = Accepts(port);
        // Only a probe that ended well inside the delay says anything.
        if (std::chrono::steady_clock::now() < core.started() + kDelay / 2) {
            EXPECT_FALSE(acceptedAtOnce);
        }
        core.waitForReport();
        // waitForReport() does not stop the test when it fails, and the const report() of a null
        // value must not be indexed below.
        ASSERT_FALSE(core.report().is_null());
        EXPECT_EQ(core.port(0), port);
        const auto listened = SteadyTime(core.report()["listenedAtNs"]);
        // The start was noted before the spawn, so this holds however long the process took to
        // come up. The next check bounds the time from above and would catch clocks that do not
        // match.
        EXPECT_GE(listened, core.started() + kDelay);
        EXPECT_LE(listened, std::chrono::steady_clock::now());
        EXPECT_TRUE(Accepts(port));
    }
}

TEST_F(StandInContractTest, NeverListeningItReportsNoPortsAndStaysUp) {
    const ReadinessCase cases[] = {
        {"switch", {{"neverListen", true}}, ""},
        {"variable", nullptr, "XRAY_STAND_IN_NEVER_LISTEN=1"},
    };
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The number is chosen here because the report lists no ports, and the probe below needs
        // one that the configuration really names.
        const std::uint16_t port = FreePort();
        StandIn core(folder_.path(), ConfigListeningOn(port, c.standIn), c.environment(),
                     Until::kReport, c.reportBy());
        EXPECT_EQ(core.report()["ports"], Json::array());
        EXPECT_TRUE(core.report()["listenedAtNs"].is_null());
        // Gives a late listener or a late exit time to show; right after the report, both would go
        // unnoticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(Accepts(port));
        EXPECT_TRUE(core.running());
    }
}

TEST_F(StandInContractTest, ClosedListenersRefuseNewConnectionsWhileAcceptedOnesGoOn) {
    // Declared outside the loop, so it outlives the client and the core of each round, and its
    // thread is free again for the next one.
    const EchoServer echo;
    const ReadinessCase cases[] = {
        {"switch", {{"closeListenersAfterMs", 300}}, ""},
        {"variable", nullptr, "XRAY_STAND_IN_CLOSE_LISTENERS_AFTER_MS=300"},
    };
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json config = ConfigListeningOn(0, c.standIn);
        // A second entry, so that the switch is shown to close all listeners and not just the
        // first.
        config["inbounds"].push_back(SocksInbound(0));
        config["log"] = {{"access", "none"}, {"error", "none"}};
        StandIn core(folder_.path(), config, c.environment(), Until::kReport, c.reportBy());
        // Connected while the listeners are open but left without a greeting, so its whole SOCKS
        // exchange takes place after the close.
        const Socket early = ConnectTo(core.port(0));
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
        // Waits until both ports refuse. The deadline only keeps a core that never closes from
        // looping for ever; the checks after the loop then fail.
        while ((Accepts(core.port(0)) || Accepts(core.port(1))) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The loop must not have ended early: a close sooner than 300 ms after listening, or a
        // core that died at once, would show here.
        EXPECT_GE(std::chrono::steady_clock::now(),
                  SteadyTime(core.report()["listenedAtNs"]) + std::chrono::milliseconds(300));
        EXPECT_FALSE(Accepts(core.port(0)));
        EXPECT_FALSE(Accepts(core.port(1)));
        // Accepted before the close: still served.
        ASSERT_EQ(SocksConnect(early, Ip("127.0.0.1", echo.port())), Reply(0));
        Send(early, "still here");
        EXPECT_EQ(Receive(early, 10), "still here");
        EXPECT_TRUE(core.running());
    }
}
}  // namespace
}  // namespace tamrel::host
