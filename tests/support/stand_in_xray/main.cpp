// A stand-in for the Xray core in tests and in the local demo. It is a test double, not Xray: it
// honours Xray's process contract and does, for the configuration Tamrel writes, what Xray does
// with a connection, except that "proxied" traffic never reaches a VLESS server.
//
//   stand_in_xray run -config FILE
//   stand_in_xray version | -version | --version
//
// The process contract, as measured with Xray 25.1-25.4:
//   version    two lines on standard output, exit 0:
//                Xray V (Xray, Penetrates Everything.) stand-in (Tamrel test double)
//                A unified platform for anti-censorship.
//              V is XRAY_STAND_IN_VERSION (default 25.4.30), so that a test can play an old core;
//              XRAY_STAND_IN_VERSION=none plays a program that is not Xray ("stand-in: no
//              version", exit 0), and XRAY_STAND_IN_VERSION_HANG=1 one that never answers (it
//              waits until it is killed).
//   run        on standard output the same banner ("none": its line), then, TIME being the local
//              time as "2024/01/01 12:00:00.123456",
//                TIME [Info] infra/conf/serial: Reading config: &{Name:FILE Format:json}
//              It reads FILE as JSON. A configuration it refuses (unreadable, bad JSON, anything
//              below it does not honour) ends it at once with code 23 and, on standard output,
//                Failed to start: main: failed to load config files: [FILE] > infra/conf: REASON
//              leaving standard error empty, as Xray does. Otherwise it listens on the "listen"
//              and "port" of every inbound (port 0: any free port) and stays up until it is
//              terminated; a port it cannot listen on ends it as Xray's failed server start does:
//                Failed to start: app/proxyman/inbound: failed to listen TCP on PORT >
//                transport/internet: failed to listen on address: HOST:PORT >
//                transport/internet/tcp: failed to listen TCP on HOST:PORT >
//                listen tcp HOST:PORT: bind: address already in use
//              (one line; the system's reason as Go words it) on standard output, code -1 (255
//              on POSIX).
//   REALITY    an outbound whose streamSettings.security is "reality" needs a non-empty key in
//              realitySettings: before 25.3.6 only "publicKey" counts (else REASON is
//                Failed to build REALITY config. > infra/conf: empty "publicKey"
//              which is how an old core refuses Tamrel's configuration); from 25.3.6 on
//              "password" or "publicKey" (else: empty "password"). Versions are compared number
//              by number, a missing one counting as 0.
//   readiness  like Xray, which opens its entries only once the configuration is read and the
//              routing built, it binds and listens after reading FILE; the switches below delay
//              that, or keep it from happening.
//
// What it honours of the configuration:
//   inbounds   SOCKS5 without authentication (RFC 1928): CONNECT to IPv4, IPv6 and domain-name
//              addresses; BIND and UDP ASSOCIATE are refused with reply 07. A name that is an IP
//              literal counts as that address, as in Xray. Handshakes time out after 10 s, an idle
//              relay after 300 s.
//   outbounds  "freedom": out directly; "blackhole": closed with reply 02 (not allowed by
//              ruleset); any other protocol (the VLESS one): through the upstream below, or out
//              directly without one. Without outbounds, everything goes out directly.
//   routing    "field" rules in order, each condition of a rule required: "inboundTag"; "domain"
//              with items "full:" (the name itself), "domain:" (the name and every name below it),
//              "keyword:" or a bare text (a part of the name), compared without regard to case;
//              "ip" with CIDR ranges or single addresses, IPv4 and IPv6. "domainStrategy": "AsIs"
//              (default), "IPIfNonMatch" (a name no rule matched is resolved and the rules are
//              tried again on its addresses) or "IPOnDemand" (resolved at the first "ip" rule).
//              Traffic no rule matches takes the first outbound. Other conditions, item kinds and
//              balancers are refused as a bad configuration, so that a test never passes on a
//              rule the stand-in ignored.
//   dns.hosts  names ("name" or "full:name") mapped to one address or a list of them; used when
//              routing resolves a name and when going out directly (Xray uses them for routing).
//   log        "access": one line per connection, appended and flushed, in Xray's shape:
//                2024/01/01 12:00:00 from 127.0.0.1:5555 accepted tcp:example.com:443 [in -> out]
//              (absent or empty: standard output; "none": not written). "error": a line once
//              it listens, as Xray's "started" line, and a line per connection that failed to
//              go out.
// Not honoured: sniffing (destinations stay as the client named them), UDP, VLESS itself.
//
// The upstream: the environment variable XRAY_STAND_IN_UPSTREAM=HOST:PORT (HOST may be
// "[v6]"; an XRAY_ name, as the host passes those to its core) names an HTTP proxy that takes the
// proxied traffic. For each proxied connection the stand-in sends
//   CONNECT DEST HTTP/1.1\r\nHost: DEST\r\n\r\n
// where DEST is the destination as the client named it ("name:port", "1.2.3.4:port" or
// "[::1]:port"), reads the reply up to its empty line, and relays the bytes both ways after a 2xx
// status; any other status, or no upstream there, fails the SOCKS request with reply 01. An HTTP
// CONNECT proxy was chosen because any such proxy (or tests/support/recording_relay.h, which
// records each destination and the bytes carried) can play the far end.
//
// A server that does not answer: XRAY_STAND_IN_SERVER=MODE, or "server": MODE in "standIn" (the
// switch wins), makes the proxied outbound carry nothing, whatever the upstream. MODE is
//   answers   the default: proxied traffic goes through the upstream, or out directly
//   drop      a CONNECT is answered with success and the connection then closed without a byte,
//             as Xray's SOCKS inbound does when its outbound cannot reach the server
//   silent    a CONNECT is answered with success, then nothing ever comes back; what the client
//             sends is read and dropped until it gives up (or the idle limit ends it)
// Either way the access log has the connection, the error log a line saying the server did not
// answer; "freedom" and "blackhole" behave as always.
//
// Test switches, in the optional object "standIn" of the configuration:
//   "exitAfterMs": N            exit N ms after start-up (0: at once; negative: never); start-up
//                               ends once the report below is written, i.e. after any
//                               "listenAfterMs" wait and any flood, so that N is the time it
//                               stays up listening; with "neverListen", from reading FILE (and
//                               any flood)
//   "exitWhenFileExists": PATH  exit once PATH exists (looked for every 10 ms after start-up)
//   "exitCode": N               the code of either exit (default 0)
//   "stdout": TEXT              written to standard output unchanged just before either exit
//                               (a core that ends later and says why on standard output, as Xray)
//   "stderr": TEXT              written to standard error unchanged just before either exit,
//                               after "stdout"; either may be a list of byte values instead,
//                               which writes those bytes (bad UTF-8)
//   "floodMegabytes": N         at start-up, write N MiB to standard output and N MiB to
//                               standard error (blocks while nobody reads the pipes)
//   "ignoreSigterm": true       ignore SIGTERM from reading FILE on, so that only SIGKILL ends it
//                               (POSIX)
//   "reportFile": PATH          after start-up and the flood, write a JSON object to PATH
//                               (atomically): "pid", "cwd", "arguments" (after the program name),
//                               "ports" (bound; [] with "neverListen"), "listenedAtNs" (the
//                               steady clock's time just after every entry listened, in ns since
//                               its epoch: CLOCK_MONOTONIC on Linux, comparable across processes;
//                               null with "neverListen"), "environment" (its variables,
//                               "NAME=value"); POSIX: "fds" (the descriptors it was started with);
//                               Windows: "commandLine" (as the host wrote it)
//   "handleProbe": N            Windows: report as "handleProbeValid" whether the handle value N
//                               names a signalled object here, i.e. was inherited
//   "listenAfterMs": N          bind and listen N ms after reading FILE (default 0)
//   "neverListen": true         stay up without ever binding; the report is written at once
//   "closeListenersAfterMs": N  close every listening socket N ms after opening them (a
//                               connection is then refused) and stay up; accepted connections go
//                               on
//   "server": MODE              the proxied outbound's server (above): "answers", "drop" or
//                               "silent"
// The last four, "reportFile" and "ignoreSigterm" can also be set by environment variable, for
// a core that Tamrel starts with a configuration of its own (a switch in the configuration wins):
//   XRAY_STAND_IN_LISTEN_AFTER_MS=N, XRAY_STAND_IN_NEVER_LISTEN=1,
//   XRAY_STAND_IN_CLOSE_LISTENERS_AFTER_MS=N, XRAY_STAND_IN_SERVER=MODE,
//   XRAY_STAND_IN_REPORT_FILE=PATH, XRAY_STAND_IN_IGNORE_SIGTERM=1
// and XRAY_STAND_IN_REFUSE=REASON refuses any configuration with REASON, as above.
// The host passes XRAY_ variables to its core, so they reach it through Tamrel.
//
// On Linux it ends with its parent. As a safety net for crashed tests, a configuration with a
// "standIn" object, or one of the test variables above, also ends it after ten minutes (the
// demo sets neither), and so does a `version` that never answers.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which must come before windows.h.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kBadConfigurationCode = 23;
// Xray's os.Exit(-1) when the server does not start: 255 on POSIX, 0xFFFFFFFF on Windows.
constexpr int kStartFailureCode = -1;
constexpr int kHandshakeSeconds = 10;
constexpr int kConnectSeconds = 10;
// Xray's default idle limit of a connection.
constexpr int kIdleSeconds = 300;

// SOCKS5 reply codes (RFC 1928, section 6).
constexpr unsigned char kSucceeded = 0x00;
constexpr unsigned char kGeneralFailure = 0x01;
constexpr unsigned char kNotAllowed = 0x02;
constexpr unsigned char kHostUnreachable = 0x04;
constexpr unsigned char kConnectionRefused = 0x05;
constexpr unsigned char kCommandNotSupported = 0x07;
constexpr unsigned char kAddressTypeNotSupported = 0x08;

#ifdef _WIN32
#ifndef STDOUT_FILENO
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#endif
// The narrow text; UNICODE maps the plain name to the wide one.
#undef gai_strerror
#define gai_strerror gai_strerrorA

void WriteAll(int fd, std::string_view bytes) {
    const HANDLE stream =
        ::GetStdHandle(fd == STDOUT_FILENO ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(stream, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

std::string Utf8(std::wstring_view text) {
    const int units = static_cast<int>(text.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(std::max(needed, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, result.data(), needed, nullptr, nullptr);
    return result;
}

// The arguments as UTF-8 (argv is in the ANSI code page).
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf8(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

// "NAME=value" each, as UTF-8; the shell's per-drive folders ("=C:=C:\\") are not variables.
std::vector<std::string> EnvironmentVariables() {
    std::vector<std::string> variables;
    wchar_t* const strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
        const std::wstring_view text(entry);
        entry += text.size() + 1;
        if (text.front() != L'=') {
            variables.push_back(Utf8(text));
        }
    }
    ::FreeEnvironmentStringsW(strings);
    return variables;
}

// The last socket error as Go words it: Windows' own text (its English one for a port in use,
// the failure that matters to Tamrel), else its number.
std::string SocketErrorText() {
    const int code = ::WSAGetLastError();
    if (code == WSAEADDRINUSE) {
        return "Only one usage of each socket address (protocol/network address/port) is "
               "normally permitted.";
    }
    return "socket error " + std::to_string(code);
}

using Socket = SOCKET;
using IoSize = int;
const Socket kNoSocket = INVALID_SOCKET;
constexpr int kSendFlags = 0;
constexpr int kShutWrite = SD_SEND;
constexpr int kShutBoth = SD_BOTH;

void CloseSocket(Socket socket) {
    ::closesocket(socket);
}

std::string ErrorText(int code) {
    return "socket error " + std::to_string(code);
}

bool WasRefused(int code) {
    return code == WSAECONNREFUSED;
}

// Overlapped, or the send and receive time limits do not work; never inherited by children.
Socket OpenSocket(int family) {
    return ::WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

Socket AcceptSocket(Socket listener, sockaddr_storage* peer) {
    int length = sizeof(sockaddr_storage);
    return ::accept(listener, reinterpret_cast<sockaddr*>(peer), &length);
}

void SetTimeouts(Socket socket, int seconds) {
    const DWORD milliseconds = static_cast<DWORD>(seconds) * 1000;
    for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        ::setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&milliseconds),
                     sizeof milliseconds);
    }
}

// The header's value does not fit its parameter's type without a cast.
const long kNonBlockingIo = static_cast<long>(FIONBIO);

// Connects within kConnectSeconds, or gives the error.
bool ConnectWithin(Socket socket, const sockaddr* address, int length, int* error) {
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, kNonBlockingIo, &nonBlocking);
    bool connected = ::connect(socket, address, length) == 0;
    *error = connected ? 0 : ::WSAGetLastError();
    if (!connected && *error == WSAEWOULDBLOCK) {
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(socket, &writable);
        fd_set failed = writable;
        timeval limit{kConnectSeconds, 0};
        const int ready = ::select(0, nullptr, &writable, &failed, &limit);
        connected = ready > 0 && FD_ISSET(socket, &writable);
        int code = WSAETIMEDOUT;
        int size = sizeof code;
        if (ready > 0 && !connected) {
            ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size);
        }
        *error = connected ? 0 : code;
    }
    nonBlocking = 0;
    ::ioctlsocket(socket, kNonBlockingIo, &nonBlocking);
    return connected;
}
#else
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// "NAME=value" each.
std::vector<std::string> EnvironmentVariables() {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        variables.emplace_back(*entry);
    }
    return variables;
}

// The last socket error as Go words it: the system's text, lower-case ("address already in
// use").
std::string SocketErrorText() {
    std::string text = std::strerror(errno);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

using Socket = int;
using IoSize = std::size_t;
constexpr Socket kNoSocket = -1;
// A peer that has gone must not end the program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kShutWrite = SHUT_WR;
constexpr int kShutBoth = SHUT_RDWR;

void CloseSocket(Socket socket) {
    ::close(socket);
}

std::string ErrorText(int code) {
    return std::generic_category().message(code);
}

bool WasRefused(int code) {
    return code == ECONNREFUSED;
}

Socket OpenSocket(int family) {
    return ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

Socket AcceptSocket(Socket listener, sockaddr_storage* peer) {
    socklen_t length = sizeof(sockaddr_storage);
    return ::accept4(listener, reinterpret_cast<sockaddr*>(peer), &length, SOCK_CLOEXEC);
}

void SetTimeouts(Socket socket, int seconds) {
    const timeval limit{seconds, 0};
    for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
        ::setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit);
    }
}

// Connects within kConnectSeconds, or gives the error.
bool ConnectWithin(Socket socket, const sockaddr* address, socklen_t length, int* error) {
    const int flags = ::fcntl(socket, F_GETFL);
    ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    bool connected = ::connect(socket, address, length) == 0;
    *error = connected ? 0 : errno;
    if (!connected && *error == EINPROGRESS) {
        pollfd waiting{socket, POLLOUT, 0};
        int code = ETIMEDOUT;
        if (::poll(&waiting, 1, kConnectSeconds * 1000) > 0) {
            socklen_t size = sizeof code;
            ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size);
        }
        connected = code == 0;
        *error = code;
    }
    ::fcntl(socket, F_SETFL, flags);
    return connected;
}
#endif

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Writes `outputText` to standard output, then `errorText` to standard error, and ends.
[[noreturn]] void Exit(int code, std::string_view outputText, std::string_view errorText = {}) {
    WriteAll(STDOUT_FILENO, outputText);
    WriteAll(STDERR_FILENO, errorText);
    std::_Exit(code);
}

// The configuration file as named on the command line, for Xray's failure chain.
std::string configName;

// As Xray: the failure on standard output, nothing on standard error, code 23.
[[noreturn]] void RejectConfiguration(const std::string& reason) {
    Exit(kBadConfigurationCode, "Failed to start: main: failed to load config files: [" +
                                    configName + "] > infra/conf: " + reason + "\n");
}

// A variable's value as UTF-8; nothing when it is not set.
std::optional<std::string> EnvironmentValue(const char* name) {
#ifdef _WIN32
    const std::wstring wide(name, name + std::strlen(name));
    const DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring value(needed, L'\0');
    value.resize(::GetEnvironmentVariableW(wide.c_str(), value.data(), needed));
    return Utf8(value);
#else
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
}

// ---- The version it plays ----

constexpr std::string_view kDefaultVersion = "25.4.30";
// The first version that knows REALITY's "password" (older ones know only "publicKey").
constexpr std::string_view kRealityPasswordVersion = "25.3.6";

// XRAY_STAND_IN_VERSION, or the default when it is unset or empty.
std::string PlayedVersion() {
    const std::optional<std::string> value = EnvironmentValue("XRAY_STAND_IN_VERSION");
    return value && !value->empty() ? *value : std::string(kDefaultVersion);
}

// Its components as numbers: "25.3.6" is {25, 3, 6}; a component without leading digits
// counts as 0.
std::vector<unsigned long> VersionNumbers(std::string_view version) {
    std::vector<unsigned long> numbers;
    for (std::size_t start = 0; start <= version.size();) {
        const std::size_t dot = std::min(version.find('.', start), version.size());
        unsigned long number = 0;
        for (std::size_t i = start; i < dot && version[i] >= '0' && version[i] <= '9'; ++i) {
            number = number * 10 + static_cast<unsigned long>(version[i] - '0');
        }
        numbers.push_back(number);
        start = dot + 1;
    }
    return numbers;
}

// Compared component by component, a missing one counting as 0 ("25.3" is "25.3.0").
bool IsOlder(std::string_view version, std::string_view than) {
    std::vector<unsigned long> a = VersionNumbers(version);
    std::vector<unsigned long> b = VersionNumbers(than);
    const std::size_t size = std::max(a.size(), b.size());
    a.resize(size);
    b.resize(size);
    return a < b;
}

// What `xray version` prints, and the banner of `run`; "none" plays a program that is not Xray.
std::string Banner(const std::string& version) {
    if (version == "none") {
        return "stand-in: no version\n";
    }
    return "Xray " + version +
           " (Xray, Penetrates Everything.) stand-in (Tamrel test double)\n"
           "A unified platform for anti-censorship.\n";
}

#ifndef _WIN32
// The descriptors open at start, before this program opens any of its own.
std::vector<int> InheritedDescriptors() {
    std::vector<int> fds;
    std::error_code error;
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // Leave out the descriptor of this listing.
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError).string() == self) {
            continue;
        }
        fds.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(fds.begin(), fds.end());
    return fds;
}
#endif

// ---- Socket input and output ----

bool SendAll(Socket socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<IoSize>(std::min<std::size_t>(bytes.size(), 1u << 20));
        const auto sent = ::send(socket, bytes.data(), chunk, kSendFlags);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Bytes received (at most `size`), 0 at the peer's end, negative on an error or time-out.
long long ReceiveSome(Socket socket, char* data, std::size_t size) {
    return static_cast<long long>(::recv(socket, data, static_cast<IoSize>(size), 0));
}

bool ReceiveAll(Socket socket, void* data, std::size_t size) {
    char* next = static_cast<char*>(data);
    while (size > 0) {
        const long long got = ReceiveSome(socket, next, size);
        if (got <= 0) {
            return false;
        }
        next += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// ---- Addresses ----

struct IpAddress {
    int family = AF_INET;
    std::array<unsigned char, 16> bytes{};

    std::size_t size() const { return family == AF_INET ? 4 : 16; }
    bool operator==(const IpAddress&) const = default;
};

// An IPv4-mapped IPv6 address is the IPv4 address, as for Xray.
IpAddress Canonical(const IpAddress& address) {
    static constexpr std::array<unsigned char, 12> kMappedPrefix = {0, 0, 0, 0, 0,    0,
                                                                    0, 0, 0, 0, 0xff, 0xff};
    if (address.family != AF_INET6 ||
        !std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.bytes.begin())) {
        return address;
    }
    IpAddress mapped;
    std::copy_n(address.bytes.begin() + 12, 4, mapped.bytes.begin());
    return mapped;
}

std::optional<IpAddress> ParseIp(const std::string& text) {
    IpAddress address;
    if (::inet_pton(AF_INET, text.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    address.family = AF_INET6;
    if (::inet_pton(AF_INET6, text.c_str(), address.bytes.data()) == 1) {
        return Canonical(address);
    }
    return std::nullopt;
}

std::string IpText(const IpAddress& address) {
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(address.family, address.bytes.data(), text, sizeof text);
    return text;
}

// "1.2.3.4" or "[::1]", as in a host:port pair.
std::string HostText(const IpAddress& address) {
    if (address.family != AF_INET6) {
        return IpText(address);
    }
    // Appended rather than prepended: GCC 12 at -O3 warns falsely on a text put in front.
    std::string text = "[";
    text += IpText(address);
    text += ']';
    return text;
}

IpAddress FromSockaddr(const sockaddr* raw, std::uint16_t* port) {
    IpAddress address;
    if (raw->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(raw);
        address.family = AF_INET6;
        std::memcpy(address.bytes.data(), &v6->sin6_addr, 16);
        *port = ntohs(v6->sin6_port);
        return Canonical(address);
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(raw);
    std::memcpy(address.bytes.data(), &v4->sin_addr, 4);
    *port = ntohs(v4->sin_port);
    return address;
}

socklen_t ToSockaddr(const IpAddress& address, std::uint16_t port, sockaddr_storage* storage) {
    *storage = {};
    if (address.family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        std::memcpy(&v6->sin6_addr, address.bytes.data(), 16);
        return sizeof(sockaddr_in6);
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    std::memcpy(&v4->sin_addr, address.bytes.data(), 4);
    return sizeof(sockaddr_in);
}

struct Cidr {
    IpAddress network;
    std::size_t prefix = 0;
};

// "10.0.0.0/8", "2001:db8::/32", or one address.
std::optional<Cidr> ParseCidr(const std::string& text) {
    const std::size_t slash = text.find('/');
    const std::optional<IpAddress> address = ParseIp(text.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    Cidr range{*address, address->size() * 8};
    if (slash != std::string::npos) {
        const std::string digits = text.substr(slash + 1);
        if (digits.empty() || digits.size() > 3 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        range.prefix = std::stoul(digits);
        if (range.prefix > address->size() * 8) {
            return std::nullopt;
        }
    }
    return range;
}

bool Contains(const Cidr& range, const IpAddress& address) {
    if (range.network.family != address.family) {
        return false;
    }
    std::size_t bits = range.prefix;
    for (std::size_t i = 0; bits > 0; ++i) {
        const std::size_t taken = std::min<std::size_t>(bits, 8);
        const auto mask = static_cast<unsigned char>(0xff << (8 - taken));
        if ((range.network.bytes[i] & mask) != (address.bytes[i] & mask)) {
            return false;
        }
        bits -= taken;
    }
    return true;
}

// Where a client asked to go: a name or an address, and a port.
struct Destination {
    std::string name;  // empty for an address
    std::optional<IpAddress> address;
    std::uint16_t port = 0;
};

std::string Authority(const Destination& destination) {
    return (destination.address ? HostText(*destination.address) : destination.name) + ":" +
           std::to_string(destination.port);
}

// "host:port" or "[v6]:port".
std::optional<Destination> ParseAuthority(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoul(digits) > 65535 || host.empty()) {
        return std::nullopt;
    }
    Destination destination;
    destination.port = static_cast<std::uint16_t>(std::stoul(digits));
    destination.address = ParseIp(host);
    if (!destination.address) {
        destination.name = host;
    }
    return destination;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// ---- The configuration ----

enum class OutboundKind { kDirect, kProxied, kBlock };

struct Outbound {
    std::string tag;
    OutboundKind kind = OutboundKind::kDirect;
};

enum class DomainKind { kFull, kSuffix, kKeyword };

struct DomainItem {
    DomainKind kind = DomainKind::kFull;
    std::string value;  // lower case
};

// Conditions that are absent take part in no decision.
struct Rule {
    std::optional<std::vector<std::string>> inboundTags;
    std::optional<std::vector<DomainItem>> domains;
    std::optional<std::vector<Cidr>> ranges;
    std::size_t outbound = 0;
};

enum class DomainStrategy { kAsIs, kIpIfNonMatch, kIpOnDemand };

struct Inbound {
    std::string tag;
    std::string listen;
    int port = 0;
};

// Where a log goes: a file (appended and flushed line by line), standard output, or nowhere.
class LogSink {
public:
    void Open(const std::string& setting) {
        if (setting == "none") {
            target_ = Target::kNowhere;
        } else if (setting.empty()) {
            target_ = Target::kStandardOutput;
        } else {
            target_ = Target::kFile;
            path_ = PathFromUtf8(setting);
            // Created at start, as Xray does, so that a reader can follow it from the start.
            if (!std::ofstream(path_, std::ios::binary | std::ios::app)) {
                RejectConfiguration("cannot open the log file " + setting);
            }
        }
    }

    void Write(const std::string& line) const {
        const std::lock_guard<std::mutex> guard(lock_);
        if (target_ == Target::kStandardOutput) {
            WriteAll(STDOUT_FILENO, line);
        } else if (target_ == Target::kFile) {
            std::ofstream(path_, std::ios::binary | std::ios::app) << line << std::flush;
        }
    }

private:
    enum class Target { kNowhere, kStandardOutput, kFile };
    Target target_ = Target::kStandardOutput;
    std::filesystem::path path_;
    mutable std::mutex lock_;
};

// What the proxied outbound's server does (see the header).
enum class ServerMode { kAnswers, kDrop, kSilent };

// Read once at start; the connection threads only read it.
struct Core {
    std::vector<Inbound> inbounds;
    std::vector<Outbound> outbounds;  // never empty
    DomainStrategy strategy = DomainStrategy::kAsIs;
    std::vector<Rule> rules;
    std::map<std::string, std::vector<IpAddress>> hosts;  // by lower-case name
    std::optional<Destination> upstream;
    ServerMode server = ServerMode::kAnswers;
    bool serverFromEnvironment = false;
    LogSink accessLog;
    LogSink errorLog;
};

// A text or a list of texts, as Xray accepts for its lists.
std::vector<std::string> TextList(const Json& value, const std::string& what) {
    if (value.is_string()) {
        return {value.get<std::string>()};
    }
    std::vector<std::string> texts;
    for (const Json& item : value.is_array() ? value : Json::array({nullptr})) {
        if (!item.is_string()) {
            RejectConfiguration(what + " is not a text or a list of texts: " + value.dump());
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

void ReadInbounds(const Json& config, Core& core) {
    if (!config.contains("inbounds") || !config["inbounds"].is_array()) {
        RejectConfiguration("the configuration has no inbounds");
    }
    for (const Json& inbound : config["inbounds"]) {
        const bool valid = inbound.is_object() && inbound.contains("listen") &&
                           inbound["listen"].is_string() && inbound.contains("port") &&
                           inbound["port"].is_number_integer() && inbound["port"].get<int>() >= 0 &&
                           inbound["port"].get<int>() <= 65535;
        if (!valid) {
            RejectConfiguration("an inbound without a valid listen address and port: " +
                                inbound.dump());
        }
        if (inbound.value("protocol", std::string("socks")) != "socks") {
            RejectConfiguration("the stand-in serves only socks inbounds: " + inbound.dump());
        }
        const Json settings = inbound.value("settings", Json::object());
        if (settings.is_object() && settings.value("auth", std::string("noauth")) != "noauth") {
            RejectConfiguration("the stand-in serves socks without authentication only");
        }
        core.inbounds.push_back({inbound.value("tag", std::string()),
                                 inbound["listen"].get<std::string>(), inbound["port"].get<int>()});
    }
}

// A text member that is there and not empty.
bool HasText(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() &&
           !object[key].get<std::string>().empty();
}

// The REALITY key as the played version reads it: "publicKey" alone before 25.3.6, "password"
// (or "publicKey", its old name) from then on. A client whose key is missing is refused as Xray
// refuses it, which is what a core too old for Tamrel's configuration does.
void CheckRealityKey(const Json& outbound, const std::string& version) {
    const Json stream = outbound.value("streamSettings", Json::object());
    if (!stream.is_object() || stream.value("security", Json()) != "reality") {
        return;
    }
    const Json reality = stream.value("realitySettings", Json::object());
    const bool knowsPassword = !IsOlder(version, kRealityPasswordVersion);
    if (HasText(reality, "publicKey") || (knowsPassword && HasText(reality, "password"))) {
        return;
    }
    RejectConfiguration(std::string("Failed to build REALITY config. > infra/conf: empty \"") +
                        (knowsPassword ? "password" : "publicKey") + "\"");
}

void ReadOutbounds(const Json& config, Core& core, const std::string& version) {
    for (const Json& outbound : config.value("outbounds", Json::array())) {
        if (!outbound.is_object() || !outbound.value("protocol", Json()).is_string()) {
            RejectConfiguration("an outbound without a protocol: " + outbound.dump());
        }
        CheckRealityKey(outbound, version);
        const std::string protocol = outbound["protocol"].get<std::string>();
        core.outbounds.push_back({outbound.value("tag", std::string()),
                                  protocol == "freedom"     ? OutboundKind::kDirect
                                  : protocol == "blackhole" ? OutboundKind::kBlock
                                                            : OutboundKind::kProxied});
    }
    if (core.outbounds.empty()) {
        core.outbounds.push_back({});
    }
}

DomainItem ReadDomainItem(const std::string& item) {
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) {
        return {DomainKind::kKeyword, Lower(item)};
    }
    const std::string kind = item.substr(0, colon);
    const std::string value = Lower(item.substr(colon + 1));
    if (kind == "full") {
        return {DomainKind::kFull, value};
    }
    if (kind == "domain") {
        return {DomainKind::kSuffix, value};
    }
    if (kind == "keyword") {
        return {DomainKind::kKeyword, value};
    }
    RejectConfiguration("the stand-in does not support the domain item \"" + item + "\"");
}

Rule ReadRule(const Json& rule, const Core& core) {
    if (!rule.is_object()) {
        RejectConfiguration("a routing rule that is not an object: " + rule.dump());
    }
    for (const auto& [key, value] : rule.items()) {
        if (key != "type" && key != "ruleTag" && key != "inboundTag" && key != "domain" &&
            key != "ip" && key != "outboundTag") {
            RejectConfiguration("the stand-in does not support the rule member \"" + key + "\"");
        }
    }
    if (rule.value("type", std::string("field")) != "field") {
        RejectConfiguration("a routing rule whose type is not \"field\": " + rule.dump());
    }
    Rule read;
    // An empty list is no condition, as in Xray.
    if (rule.contains("inboundTag")) {
        if (auto tags = TextList(rule["inboundTag"], "inboundTag"); !tags.empty()) {
            read.inboundTags = std::move(tags);
        }
    }
    if (rule.contains("domain")) {
        std::vector<DomainItem> items;
        for (const std::string& item : TextList(rule["domain"], "domain")) {
            items.push_back(ReadDomainItem(item));
        }
        if (!items.empty()) {
            read.domains = std::move(items);
        }
    }
    if (rule.contains("ip")) {
        std::vector<Cidr> ranges;
        for (const std::string& item : TextList(rule["ip"], "ip")) {
            const std::optional<Cidr> range = ParseCidr(item);
            if (!range) {
                RejectConfiguration("the stand-in does not support the ip item \"" + item + "\"");
            }
            ranges.push_back(*range);
        }
        if (!ranges.empty()) {
            read.ranges = std::move(ranges);
        }
    }
    if (!read.inboundTags && !read.domains && !read.ranges) {
        RejectConfiguration("a routing rule without conditions: " + rule.dump());
    }
    const std::string tag = rule.value("outboundTag", std::string());
    const auto named = std::find_if(core.outbounds.begin(), core.outbounds.end(),
                                    [&](const Outbound& outbound) { return outbound.tag == tag; });
    if (tag.empty() || named == core.outbounds.end()) {
        RejectConfiguration("a routing rule names no outbound of the configuration: " +
                            rule.dump());
    }
    read.outbound = static_cast<std::size_t>(named - core.outbounds.begin());
    return read;
}

void ReadRouting(const Json& config, Core& core) {
    const Json routing = config.value("routing", Json::object());
    if (!routing.is_object()) {
        RejectConfiguration("routing is not an object");
    }
    const std::string strategy = routing.value("domainStrategy", std::string("AsIs"));
    if (strategy == "IPIfNonMatch") {
        core.strategy = DomainStrategy::kIpIfNonMatch;
    } else if (strategy == "IPOnDemand") {
        core.strategy = DomainStrategy::kIpOnDemand;
    } else if (strategy != "AsIs") {
        RejectConfiguration("unknown domainStrategy \"" + strategy + "\"");
    }
    for (const Json& rule : routing.value("rules", Json::array())) {
        core.rules.push_back(ReadRule(rule, core));
    }
}

void ReadHosts(const Json& config, Core& core) {
    const Json dns = config.value("dns", Json::object());
    const Json hosts = dns.is_object() ? dns.value("hosts", Json::object()) : Json();
    if (!hosts.is_object()) {
        RejectConfiguration("dns.hosts is not an object");
    }
    for (const auto& [key, value] : hosts.items()) {
        const bool full = key.starts_with("full:");
        if (!full && key.find(':') != std::string::npos) {
            RejectConfiguration("the stand-in does not support the dns.hosts name \"" + key + "\"");
        }
        std::vector<IpAddress>& addresses = core.hosts[Lower(full ? key.substr(5) : key)];
        for (const std::string& text : TextList(value, "dns.hosts." + key)) {
            const std::optional<IpAddress> address = ParseIp(text);
            if (!address) {
                RejectConfiguration("dns.hosts." + key + " is not an address: " + text);
            }
            addresses.push_back(*address);
        }
    }
}

// "server" of "standIn", else XRAY_STAND_IN_SERVER; unset or empty: the server answers.
void ReadServerMode(const Json& config, Core& core) {
    const Json standIn = config.is_object() ? config.value("standIn", Json::object()) : Json();
    std::string mode;
    std::string source = "\"server\"";
    if (standIn.is_object() && standIn.contains("server")) {
        if (!standIn["server"].is_string()) {
            RejectConfiguration("invalid test switch: \"server\" is not a text");
        }
        mode = standIn["server"].get<std::string>();
    } else if (const std::optional<std::string> value = EnvironmentValue("XRAY_STAND_IN_SERVER");
               value && !value->empty()) {
        mode = *value;
        source = "XRAY_STAND_IN_SERVER";
        core.serverFromEnvironment = true;
    }
    if (mode.empty() || mode == "answers") {
        core.server = ServerMode::kAnswers;
    } else if (mode == "drop") {
        core.server = ServerMode::kDrop;
    } else if (mode == "silent") {
        core.server = ServerMode::kSilent;
    } else {
        RejectConfiguration(source + " is not answers, drop or silent: " + mode);
    }
}

void ReadCore(const Json& config, const std::string& version, Core& core) {
    try {
        ReadInbounds(config, core);
        ReadOutbounds(config, core, version);
        ReadRouting(config, core);
        ReadHosts(config, core);
        const Json log = config.value("log", Json::object());
        core.accessLog.Open(log.is_object() ? log.value("access", std::string()) : "");
        core.errorLog.Open(log.is_object() ? log.value("error", std::string()) : "");
    } catch (const Json::exception& error) {
        RejectConfiguration(std::string("invalid configuration: ") + error.what());
    }
    if (const char* upstream = std::getenv("XRAY_STAND_IN_UPSTREAM");
        upstream != nullptr && *upstream != '\0') {
        core.upstream = ParseAuthority(upstream);
        if (!core.upstream) {
            RejectConfiguration(std::string("XRAY_STAND_IN_UPSTREAM is not HOST:PORT: ") +
                                upstream);
        }
    }
    ReadServerMode(config, core);
}

// ---- Routing ----

std::vector<IpAddress> Resolve(const Core& core, const std::string& name) {
    if (const auto known = core.hosts.find(Lower(name)); known != core.hosts.end()) {
        return known->second;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<IpAddress> addresses;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return addresses;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        std::uint16_t ignored = 0;
        const IpAddress address = FromSockaddr(entry->ai_addr, &ignored);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

bool Matches(const DomainItem& item, const std::string& name) {
    switch (item.kind) {
        case DomainKind::kFull:
            return name == item.value;
        case DomainKind::kSuffix:
            return name == item.value ||
                   (name.ends_with(item.value) && name.size() > item.value.size() &&
                    name[name.size() - item.value.size() - 1] == '.');
        case DomainKind::kKeyword:
            return name.find(item.value) != std::string::npos;
    }
    return false;
}

// `name` in lower case, empty for an address; `addresses` those known so far.
bool Matches(const Rule& rule, const std::string& inboundTag, const std::string& name,
             const std::vector<IpAddress>& addresses) {
    if (rule.inboundTags && std::find(rule.inboundTags->begin(), rule.inboundTags->end(),
                                      inboundTag) == rule.inboundTags->end()) {
        return false;
    }
    if (rule.domains && (name.empty() || std::none_of(rule.domains->begin(), rule.domains->end(),
                                                      [&](const DomainItem& item) {
                                                          return Matches(item, name);
                                                      }))) {
        return false;
    }
    if (rule.ranges && std::none_of(addresses.begin(), addresses.end(), [&](const IpAddress& ip) {
            return std::any_of(rule.ranges->begin(), rule.ranges->end(),
                               [&](const Cidr& range) { return Contains(range, ip); });
        })) {
        return false;
    }
    return true;
}

const Outbound& Route(const Core& core, const std::string& inboundTag,
                      const Destination& destination) {
    const std::string name = Lower(destination.name);
    std::vector<IpAddress> addresses;
    if (destination.address) {
        addresses.push_back(*destination.address);
    }
    bool resolved = destination.address.has_value();
    for (const Rule& rule : core.rules) {
        if (core.strategy == DomainStrategy::kIpOnDemand && rule.ranges && !resolved) {
            addresses = Resolve(core, destination.name);
            resolved = true;
        }
        if (Matches(rule, inboundTag, name, addresses)) {
            return core.outbounds[rule.outbound];
        }
    }
    if (core.strategy == DomainStrategy::kIpIfNonMatch && !resolved) {
        addresses = Resolve(core, destination.name);
        for (const Rule& rule : core.rules) {
            if (Matches(rule, inboundTag, name, addresses)) {
                return core.outbounds[rule.outbound];
            }
        }
    }
    return core.outbounds.front();
}

// ---- Going out ----

// Why going out failed: the SOCKS reply code and a text for the error log.
struct Failure {
    unsigned char reply = kGeneralFailure;
    std::string reason;
};

Socket Dial(const Core& core, const Destination& destination, Failure* failure) {
    const std::vector<IpAddress> addresses = destination.address
                                                 ? std::vector<IpAddress>{*destination.address}
                                                 : Resolve(core, destination.name);
    *failure = {kHostUnreachable, "cannot resolve " + destination.name};
    for (const IpAddress& address : addresses) {
        const Socket socket = OpenSocket(address.family);
        if (socket == kNoSocket) {
            continue;
        }
        sockaddr_storage storage{};
        const auto length = ToSockaddr(address, destination.port, &storage);
        int error = 0;
        if (ConnectWithin(socket, reinterpret_cast<const sockaddr*>(&storage), length, &error)) {
            return socket;
        }
        CloseSocket(socket);
        *failure = {WasRefused(error) ? kConnectionRefused : kHostUnreachable,
                    HostText(address) + ": " + ErrorText(error)};
    }
    return kNoSocket;
}

// Asks the upstream HTTP proxy for a tunnel to the destination.
Socket DialThroughUpstream(const Core& core, const Destination& destination, Failure* failure) {
    const Socket socket = Dial(core, *core.upstream, failure);
    if (socket == kNoSocket) {
        *failure = {kGeneralFailure,
                    "upstream " + Authority(*core.upstream) + ": " + failure->reason};
        return kNoSocket;
    }
    SetTimeouts(socket, kHandshakeSeconds);
    const std::string authority = Authority(destination);
    std::string reply;
    if (SendAll(socket, "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n")) {
        // One byte at a time, so that nothing of the tunnel is read with the reply.
        char byte = 0;
        while (reply.size() < 8192 && !reply.ends_with("\r\n\r\n") &&
               ReceiveAll(socket, &byte, 1)) {
            reply.push_back(byte);
        }
    }
    if (reply.ends_with("\r\n\r\n") && reply.starts_with("HTTP/1.") && reply.size() > 9 &&
        reply[9] == '2') {
        return socket;
    }
    CloseSocket(socket);
    *failure = {kGeneralFailure, "upstream " + Authority(*core.upstream) + " answered: " +
                                     reply.substr(0, std::min(reply.find('\r'), reply.size()))};
    return kNoSocket;
}

// Copies until the sender ends, then passes the end on; a failure ends both directions.
void Pump(Socket from, Socket to) {
    char buffer[16384];
    for (;;) {
        const long long got = ReceiveSome(from, buffer, sizeof buffer);
        if (got == 0) {
            ::shutdown(to, kShutWrite);
            return;
        }
        if (got < 0 || !SendAll(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
            ::shutdown(from, kShutBoth);
            ::shutdown(to, kShutBoth);
            return;
        }
    }
}

void Relay(Socket client, Socket remote) {
    SetTimeouts(client, kIdleSeconds);
    SetTimeouts(remote, kIdleSeconds);
    std::thread upward(Pump, client, remote);
    Pump(remote, client);
    upward.join();
}

// ---- SOCKS5 ----

std::string Reply(unsigned char code) {
    // The bound address is not known to matter to any client: 0.0.0.0:0.
    std::string reply("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    reply[1] = static_cast<char>(code);
    return reply;
}

// Reads the greeting and the request, answering what is refused; the destination of a CONNECT.
std::optional<Destination> ReadRequest(Socket client) {
    unsigned char greeting[2] = {};
    if (!ReceiveAll(client, greeting, 2) || greeting[0] != 5) {
        return std::nullopt;
    }
    std::string methods(greeting[1], '\0');
    if (!ReceiveAll(client, methods.data(), methods.size())) {
        return std::nullopt;
    }
    if (methods.find('\0') == std::string::npos) {
        SendAll(client, std::string_view("\x05\xff", 2));
        return std::nullopt;
    }
    unsigned char request[4] = {};
    if (!SendAll(client, std::string_view("\x05\x00", 2)) || !ReceiveAll(client, request, 4) ||
        request[0] != 5) {
        return std::nullopt;
    }
    Destination destination;
    IpAddress address;
    if (request[3] == 1) {
        if (!ReceiveAll(client, address.bytes.data(), 4)) {
            return std::nullopt;
        }
        destination.address = address;
    } else if (request[3] == 4) {
        address.family = AF_INET6;
        if (!ReceiveAll(client, address.bytes.data(), 16)) {
            return std::nullopt;
        }
        destination.address = Canonical(address);
    } else if (request[3] == 3) {
        unsigned char length = 0;
        destination.name.resize(0);
        if (!ReceiveAll(client, &length, 1)) {
            return std::nullopt;
        }
        destination.name.resize(length);
        if (!ReceiveAll(client, destination.name.data(), length)) {
            return std::nullopt;
        }
        // A name that is an address literal is that address, as in Xray.
        if (destination.address = ParseIp(destination.name); destination.address) {
            destination.name.clear();
        }
    } else {
        SendAll(client, Reply(kAddressTypeNotSupported));
        return std::nullopt;
    }
    unsigned char port[2] = {};
    if (!ReceiveAll(client, port, 2)) {
        return std::nullopt;
    }
    destination.port = static_cast<std::uint16_t>(port[0] << 8 | port[1]);
    if (request[1] != 1) {
        SendAll(client, Reply(kCommandNotSupported));
        return std::nullopt;
    }
    if (!destination.address && destination.name.empty()) {
        SendAll(client, Reply(kHostUnreachable));
        return std::nullopt;
    }
    return destination;
}

// "2024/01/01 12:00:00" in local time, as Xray's logs; with `micros`, Xray's form of its error
// log, "2024/01/01 12:00:00.123456".
std::string Timestamp(bool micros = false) {
    const std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();
    const std::time_t now = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
#ifdef _WIN32
    // Its result is per thread there.
    local = *std::localtime(&now);
#else
    ::localtime_r(&now, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    if (!micros) {
        return text;
    }
    const long long fraction =
        std::chrono::duration_cast<std::chrono::microseconds>(clock.time_since_epoch()).count() %
        1000000;
    char digits[16] = {};
    std::snprintf(digits, sizeof digits, ".%06lld", fraction);
    return text + std::string(digits);
}

// A proxied connection whose server does not answer: accepted, then closed ("drop") or left
// without an answer ("silent").
void ServeUnansweredConnection(const Core& core, const Destination& destination,
                               const Outbound& outbound, Socket client) {
    const bool drop = core.server == ServerMode::kDrop;
    core.errorLog.Write(Timestamp() + " [Warning] stand-in: tcp:" + Authority(destination) + " [" +
                        outbound.tag + "] failed: the server does not answer (" +
                        (drop ? "drop" : "silent") + ")\n");
    if (!SendAll(client, Reply(kSucceeded)) || drop) {
        return;
    }
    SetTimeouts(client, kIdleSeconds);
    char buffer[4096];
    while (ReceiveSome(client, buffer, sizeof buffer) > 0) {
    }
}

void Serve(const Core& core, const Inbound& inbound, Socket client, const sockaddr_storage& peer) {
    SetTimeouts(client, kHandshakeSeconds);
    const std::optional<Destination> destination = ReadRequest(client);
    if (!destination) {
        return;
    }
    const Outbound& outbound = Route(core, inbound.tag, *destination);
    std::uint16_t peerPort = 0;
    const IpAddress peerAddress = FromSockaddr(reinterpret_cast<const sockaddr*>(&peer), &peerPort);
    // Written before the reply, so that a client that has its reply finds the line there.
    core.accessLog.Write(Timestamp() + " from " + HostText(peerAddress) + ":" +
                         std::to_string(peerPort) + " accepted tcp:" + Authority(*destination) +
                         " [" + inbound.tag + " -> " + outbound.tag + "]\n");
    if (outbound.kind == OutboundKind::kProxied && core.server != ServerMode::kAnswers) {
        ServeUnansweredConnection(core, *destination, outbound, client);
        return;
    }
    Failure failure{kNotAllowed, {}};
    Socket remote = kNoSocket;
    if (outbound.kind == OutboundKind::kProxied && core.upstream) {
        remote = DialThroughUpstream(core, *destination, &failure);
    } else if (outbound.kind != OutboundKind::kBlock) {
        remote = Dial(core, *destination, &failure);
    }
    if (remote == kNoSocket) {
        if (outbound.kind != OutboundKind::kBlock) {
            core.errorLog.Write(Timestamp() +
                                " [Warning] stand-in: tcp:" + Authority(*destination) + " [" +
                                outbound.tag + "] failed: " + failure.reason + "\n");
        }
        SendAll(client, Reply(failure.reply));
        return;
    }
    if (SendAll(client, Reply(kSucceeded))) {
        Relay(client, remote);
    }
    CloseSocket(remote);
}

// Set before the listening sockets are closed on purpose ("closeListenersAfterMs"), so that
// their accepting threads end instead of trying again.
std::atomic<bool> listenersClosed{false};

void AcceptConnections(const Core& core, const Inbound& inbound, Socket listener) {
    for (;;) {
        sockaddr_storage peer{};
        const Socket client = AcceptSocket(listener, &peer);
        if (client == kNoSocket) {
            if (listenersClosed) {
#ifndef _WIN32
                // Only shut down by StopListening: closed here, where nothing waits on it.
                CloseSocket(listener);
#endif
                return;
            }
            // Out of descriptors, say: try again a little later.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        try {
            std::thread([&core, &inbound, client, peer] {
                Serve(core, inbound, client, peer);
                CloseSocket(client);
            }).detach();
        } catch (const std::system_error&) {
            CloseSocket(client);
        }
    }
}

// Stops the listening sockets that AcceptConnections waits on: from then on a connection to their
// ports is refused. Linux: a shut-down listener wakes the waiting accept and is closed by its
// thread once the flag is set, after every shutdown, so that no shutdown can meet a reused
// number; Windows: closing it wakes the waiting accept, which finds the flag already set.
void StopListening(const std::vector<Socket>& listeners) {
#ifdef _WIN32
    listenersClosed = true;
    for (const Socket listener : listeners) {
        CloseSocket(listener);
    }
#else
    for (const Socket listener : listeners) {
        ::shutdown(listener, SHUT_RDWR);
    }
    listenersClosed = true;
#endif
}

// Listens on the inbound's address and gives the socket and the port bound.
std::pair<Socket, int> Listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string where = host + ":" + std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
        error != 0) {
        RejectConfiguration("failed to listen on " + where + ": " + ::gai_strerror(error));
    }
    const Socket socket = OpenSocket(found->ai_family);
#ifndef _WIN32
    // As Go does for Xray: a restarted core gets its port back while old connections linger.
    const int reuse = 1;
    if (socket != kNoSocket) {
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
#else
    // On Windows a plain bind already takes a port whose old connections linger in TIME_WAIT.
    // Wine follows Linux there, so a core restarted within a minute of one that was killed
    // mid-connection could not listen; the option plays Windows' own bind.
    const BOOL reuse = TRUE;
    if (socket != kNoSocket) {
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                     sizeof reuse);
    }
#endif
    if (socket == kNoSocket ||
        ::bind(socket, found->ai_addr, static_cast<socklen_t>(found->ai_addrlen)) != 0 ||
        ::listen(socket, 64) != 0) {
        // Not a configuration failure for Xray but one of starting the server: its own chain,
        // on standard output, and Go's os.Exit(-1).
        Exit(kStartFailureCode,
             "Failed to start: app/proxyman/inbound: failed to listen TCP on " +
                 std::to_string(port) + " > transport/internet: failed to listen on address: " +
                 where + " > transport/internet/tcp: failed to listen TCP on " + where +
                 " > listen tcp " + where + ": bind: " + SocketErrorText() + "\n");
    }
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t length = sizeof(sockaddr_storage);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
    std::uint16_t boundPort = 0;
    FromSockaddr(reinterpret_cast<const sockaddr*>(&bound), &boundPort);
    return {socket, boundPort};
}

void Flood(int megabytes) {
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < megabytes * 16; ++i) {
        WriteAll(STDOUT_FILENO, block);
        WriteAll(STDERR_FILENO, block);
    }
}

void Report(const std::string& path, const Json& report) {
    const std::filesystem::path target = PathFromUtf8(path);
    const std::filesystem::path temporary = PathFromUtf8(path + ".partial");
    std::ofstream(temporary) << report.dump();
    std::filesystem::rename(temporary, target);
}

// A test switch's text: a text as it is, or a list of byte values (for bad UTF-8).
std::string SwitchText(const Json& standIn, const char* key) {
    const Json text = standIn.value(key, Json());
    if (text.is_string()) {
        return text.get<std::string>();
    }
    std::string bytes;
    if (text.is_array()) {
        for (const Json& byte : text) {
            bytes.push_back(static_cast<char>(byte.get<int>()));
        }
    }
    return bytes;
}

// When and whether the entries open, and where the report goes: each from its "standIn" switch,
// else from its environment variable (which is all that reaches a core Tamrel itself starts).
struct Readiness {
    long long listenAfterMs = 0;
    bool neverListen = false;
    long long closeListenersAfterMs = -1;  // negative: never
    std::string reportFile;                // empty: no report
    bool fromEnvironment = false;          // a variable set one of them
};

// A number of milliseconds; nothing when the variable is unset or empty.
std::optional<long long> EnvironmentMilliseconds(const char* name) {
    const std::optional<std::string> value = EnvironmentValue(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    if (value->size() > 9 ||
        !std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        RejectConfiguration(std::string(name) + " is not a number of milliseconds: " + *value);
    }
    return std::stoll(*value);
}

Readiness ReadReadiness(const Json& standIn) {
    Readiness readiness;
    const auto milliseconds = [&](const char* key, const char* variable, long long absent) {
        if (standIn.contains(key)) {
            return standIn[key].get<long long>();
        }
        if (const std::optional<long long> value = EnvironmentMilliseconds(variable)) {
            readiness.fromEnvironment = true;
            return *value;
        }
        return absent;
    };
    try {
        readiness.listenAfterMs = milliseconds("listenAfterMs", "XRAY_STAND_IN_LISTEN_AFTER_MS", 0);
        readiness.closeListenersAfterMs =
            milliseconds("closeListenersAfterMs", "XRAY_STAND_IN_CLOSE_LISTENERS_AFTER_MS", -1);
        if (standIn.contains("neverListen")) {
            readiness.neverListen = standIn["neverListen"].get<bool>();
        } else if (EnvironmentValue("XRAY_STAND_IN_NEVER_LISTEN") == "1") {
            readiness.neverListen = true;
            readiness.fromEnvironment = true;
        }
        if (standIn.contains("reportFile")) {
            readiness.reportFile = standIn["reportFile"].get<std::string>();
        } else if (const std::optional<std::string> path =
                       EnvironmentValue("XRAY_STAND_IN_REPORT_FILE");
                   path && !path->empty()) {
            readiness.reportFile = *path;
            readiness.fromEnvironment = true;
        }
    } catch (const Json::exception& error) {
        RejectConfiguration(std::string("invalid test switch: ") + error.what());
    }
    return readiness;
}

// Nothing but a wait for the end; the safety net ends it should nobody come.
[[noreturn]] void Hang() {
    std::this_thread::sleep_for(std::chrono::minutes(10));
    Exit(1, {}, "stand-in core: lived too long\n");
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    const std::vector<std::string> args = Arguments();
    WSADATA winsock{};
    ::WSAStartup(MAKEWORD(2, 2), &winsock);
#else
    const std::vector<std::string> args = Arguments(argc, argv);
    const std::vector<int> inherited = InheritedDescriptors();
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        return 1;
    }
#endif

    const std::string version = PlayedVersion();
    if (args.size() == 2 &&
        (args[1] == "version" || args[1] == "-version" || args[1] == "--version")) {
        if (EnvironmentValue("XRAY_STAND_IN_VERSION_HANG") == "1") {
            Hang();
        }
        WriteAll(STDOUT_FILENO, Banner(version));
        return 0;
    }
    if (args.size() != 4 || args[1] != "run" || args[2] != "-config") {
        Exit(2, {}, "usage: stand_in_xray run -config FILE\n");
    }
    configName = args[3];
    WriteAll(STDOUT_FILENO, Banner(version) + Timestamp(true) +
                                " [Info] infra/conf/serial: Reading config: &{Name:" + configName +
                                " Format:json}\n");
    std::ifstream file(PathFromUtf8(args[3]), std::ios::binary);
    if (!file) {
        RejectConfiguration("cannot read " + args[3] + ": " + std::strerror(errno));
    }
    Json config;
    try {
        config = Json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    } catch (const Json::exception& error) {
        RejectConfiguration(std::string("invalid JSON: ") + error.what());
    }

    const Json standIn = config.is_object() ? config.value("standIn", Json::object()) : Json();
    if (!standIn.is_object()) {
        RejectConfiguration("the configuration has no inbounds");
    }
    const bool ignoreSigtermFromEnvironment =
        EnvironmentValue("XRAY_STAND_IN_IGNORE_SIGTERM") == "1";
#ifndef _WIN32
    // Before any wait for the entries, so that a core slow to listen ignores it too.
    if (standIn.value("ignoreSigterm", ignoreSigtermFromEnvironment)) {
        ::signal(SIGTERM, SIG_IGN);
    }
#endif
    // A configuration Xray would refuse for a reason the stand-in cannot be given otherwise: a
    // core that Tamrel starts with a configuration of its own fails as a real one does.
    if (const std::optional<std::string> refusal = EnvironmentValue("XRAY_STAND_IN_REFUSE");
        refusal && !refusal->empty()) {
        RejectConfiguration(*refusal);
    }
    // Never destroyed: the connection threads use it until the process ends.
    static Core core;
    // A program that is not Xray still routes as the default version does.
    ReadCore(config, version == "none" ? std::string(kDefaultVersion) : version, core);
    const Readiness readiness = ReadReadiness(standIn);

    // Xray opens its entries only once the configuration is read and the routing built.
    Json ports = Json::array();
    Json listenedAt;
    if (!readiness.neverListen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(readiness.listenAfterMs));
        std::vector<Socket> listeners;
        for (const Inbound& inbound : core.inbounds) {
            const auto [socket, port] = Listen(inbound.listen, inbound.port);
            listeners.push_back(socket);
            ports.push_back(port);
        }
        const Clock::time_point listened = Clock::now();
        listenedAt =
            std::chrono::duration_cast<std::chrono::nanoseconds>(listened.time_since_epoch())
                .count();
        core.errorLog.Write(Timestamp() + " [Warning] core: Xray stand-in started\n");
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            std::thread(AcceptConnections, std::cref(core), std::cref(core.inbounds[i]),
                        listeners[i])
                .detach();
        }
        if (readiness.closeListenersAfterMs >= 0) {
            const Clock::time_point closeAt =
                listened + std::chrono::milliseconds(readiness.closeListenersAfterMs);
            std::thread([listeners, closeAt] {
                std::this_thread::sleep_until(closeAt);
                StopListening(listeners);
            }).detach();
        }
    }

    Flood(standIn.value("floodMegabytes", 0));

    const int exitCode = standIn.value("exitCode", 0);
    const std::string outputText = SwitchText(standIn, "stdout");
    const std::string errorText = SwitchText(standIn, "stderr");
    if (!readiness.reportFile.empty()) {
        Json report = {{"cwd", PathUtf8(std::filesystem::current_path())},
                       {"arguments", std::vector<std::string>(args.begin() + 1, args.end())},
                       {"ports", ports},
                       {"listenedAtNs", listenedAt},
                       {"environment", EnvironmentVariables()}};
#ifdef _WIN32
        report["pid"] = ::GetCurrentProcessId();
        report["commandLine"] = Utf8(::GetCommandLineW());
        if (standIn.contains("handleProbe")) {
            const auto probe =
                reinterpret_cast<HANDLE>(standIn["handleProbe"].get<std::uintptr_t>());
            DWORD flags = 0;
            report["handleProbeValid"] = ::GetHandleInformation(probe, &flags) &&
                                         ::WaitForSingleObject(probe, 0) == WAIT_OBJECT_0;
        }
#else
        report["pid"] = ::getpid();
        report["fds"] = inherited;
#endif
        Report(readiness.reportFile, report);
    }

    const Clock::time_point start = Clock::now();
    // A negative count for "never": GCC 12 at -O3 warns falsely on an optional duration here.
    const std::chrono::milliseconds exitAfter(standIn.value("exitAfterMs", -1LL));
    const std::string exitFile = standIn.value("exitWhenFileExists", std::string());
    const bool limitLifetime = config.contains("standIn") || readiness.fromEnvironment ||
                               core.serverFromEnvironment || ignoreSigtermFromEnvironment;
    for (;;) {
        const Clock::duration running = Clock::now() - start;
        std::error_code error;
        if ((exitAfter.count() >= 0 && running >= exitAfter) ||
            (!exitFile.empty() && std::filesystem::exists(PathFromUtf8(exitFile), error))) {
            Exit(exitCode, outputText, errorText);
        }
        if (limitLifetime && running > std::chrono::minutes(10)) {
            Exit(1, {}, "stand-in core: lived too long\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
