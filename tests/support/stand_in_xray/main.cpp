// A stand-in for the Xray core in tests. It honours the part of Xray's process contract that the
// host relies on:
//
//   stand_in_xray run -config FILE
//
// It reads FILE as JSON. On a bad configuration it writes a reason and a line end to standard
// error and exits at once with code 23, as Xray does. Otherwise it listens on the "listen" and
// "port" of every inbound (port 0: any free port) and stays up until it is terminated.
//
// Test switches, in the optional object "standIn" of the configuration:
//   "exitAfterMs": N            exit N ms after start-up (0: at once)
//   "exitWhenFileExists": PATH  exit once PATH exists (looked for every 10 ms)
//   "exitCode": N               the code of either exit (default 0)
//   "stderr": TEXT              written to standard error unchanged just before either exit;
//                               a list of byte values instead writes those bytes (bad UTF-8)
//   "floodMegabytes": N         at start-up, write N MiB to standard output and N MiB to
//                               standard error (blocks while nobody reads the pipes)
//   "ignoreSigterm": true       ignore SIGTERM, so that only SIGKILL ends it (POSIX)
//   "reportFile": PATH          after start-up and the flood, write a JSON object to PATH
//                               (atomically): "pid", "cwd", "arguments" (after the program name),
//                               "ports" (bound); POSIX: "fds" (the descriptors it was started
//                               with); Windows: "commandLine" (as the host wrote it)
//   "handleProbe": N            Windows: report as "handleProbeValid" whether the handle value N
//                               names a signalled object here, i.e. was inherited
//
// As a safety net for crashed tests it ends after ten minutes, and on Linux with its parent.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which must come before windows.h.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kBadConfigurationCode = 23;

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

std::string SocketErrorText() {
    return "socket error " + std::to_string(::WSAGetLastError());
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

std::string SocketErrorText() {
    return std::strerror(errno);
}
#endif

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void Exit(int code, std::string_view errorText) {
    WriteAll(STDERR_FILENO, errorText);
    std::_Exit(code);
}

[[noreturn]] void RejectConfiguration(const std::string& reason) {
    Exit(kBadConfigurationCode, "Failed to start: " + reason + "\n");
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

int Listen(const std::string& host, int port) {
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
#ifdef _WIN32
    const SOCKET fd = ::WSASocketW(found->ai_family, found->ai_socktype, 0, nullptr, 0,
                                   WSA_FLAG_NO_HANDLE_INHERIT);
    if (fd == INVALID_SOCKET ||
        ::bind(fd, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0 ||
        ::listen(fd, 16) != 0) {
        RejectConfiguration("failed to listen on " + where + ": " + SocketErrorText());
    }
    int length = sizeof(sockaddr_storage);
#else
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
        RejectConfiguration("failed to listen on " + where + ": " + SocketErrorText());
    }
    socklen_t length = sizeof(sockaddr_storage);
#endif
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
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

    if (args.size() != 4 || args[1] != "run" || args[2] != "-config") {
        Exit(2, "usage: stand_in_xray run -config FILE\n");
    }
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
    if (!standIn.is_object() || !config.contains("inbounds") || !config["inbounds"].is_array()) {
        RejectConfiguration("the configuration has no inbounds");
    }
    Json ports = Json::array();
    for (const Json& inbound : config["inbounds"]) {
        const bool valid = inbound.is_object() && inbound.contains("listen") &&
                           inbound["listen"].is_string() && inbound.contains("port") &&
                           inbound["port"].is_number_integer() && inbound["port"].get<int>() >= 0 &&
                           inbound["port"].get<int>() <= 65535;
        if (!valid) {
            RejectConfiguration("an inbound without a valid listen address and port: " +
                                inbound.dump());
        }
        ports.push_back(Listen(inbound["listen"].get<std::string>(), inbound["port"].get<int>()));
    }

#ifndef _WIN32
    if (standIn.value("ignoreSigterm", false)) {
        ::signal(SIGTERM, SIG_IGN);
    }
#endif
    Flood(standIn.value("floodMegabytes", 0));

    const int exitCode = standIn.value("exitCode", 0);
    std::string errorText;
    if (const Json text = standIn.value("stderr", Json()); text.is_string()) {
        errorText = text.get<std::string>();
    } else if (text.is_array()) {
        for (const Json& byte : text) {
            errorText.push_back(static_cast<char>(byte.get<int>()));
        }
    }
    if (standIn.contains("reportFile")) {
        Json report = {{"cwd", PathUtf8(std::filesystem::current_path())},
                       {"arguments", std::vector<std::string>(args.begin() + 1, args.end())},
                       {"ports", ports}};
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
        Report(standIn["reportFile"].get<std::string>(), report);
    }

    const Clock::time_point start = Clock::now();
    const auto exitAfter =
        standIn.contains("exitAfterMs")
            ? std::optional(std::chrono::milliseconds(standIn["exitAfterMs"].get<long long>()))
            : std::nullopt;
    const std::string exitFile = standIn.value("exitWhenFileExists", std::string());
    for (;;) {
        const Clock::duration running = Clock::now() - start;
        std::error_code error;
        if ((exitAfter && running >= *exitAfter) ||
            (!exitFile.empty() && std::filesystem::exists(PathFromUtf8(exitFile), error))) {
            Exit(exitCode, errorText);
        }
        if (running > std::chrono::minutes(10)) {
            Exit(1, "stand-in core: lived too long\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
