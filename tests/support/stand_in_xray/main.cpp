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
//   "ignoreSigterm": true       ignore SIGTERM, so that only SIGKILL ends it
//   "reportFile": PATH          after start-up and the flood, write a JSON object to PATH
//                               (atomically): "pid", "cwd", "arguments" (after the program name),
//                               "fds" (the descriptors it was started with), "ports" (bound)
//
// As a safety net for crashed tests it ends with its parent, and after ten minutes.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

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

[[noreturn]] void Exit(int code, std::string_view errorText) {
    WriteAll(STDERR_FILENO, errorText);
    std::_Exit(code);
}

[[noreturn]] void RejectConfiguration(const std::string& reason) {
    Exit(kBadConfigurationCode, "Failed to start: " + reason + "\n");
}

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
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
        RejectConfiguration("failed to listen on " + where + ": " + std::strerror(errno));
    }
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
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
    const std::string temporary = path + ".partial";
    std::ofstream(temporary) << report.dump();
    std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> inherited = InheritedDescriptors();
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        return 1;
    }

    if (argc != 4 || std::string_view(argv[1]) != "run" || std::string_view(argv[2]) != "-config") {
        Exit(2, "usage: stand_in_xray run -config FILE\n");
    }
    std::ifstream file(argv[3], std::ios::binary);
    if (!file) {
        RejectConfiguration(std::string("cannot read ") + argv[3] + ": " + std::strerror(errno));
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

    if (standIn.value("ignoreSigterm", false)) {
        ::signal(SIGTERM, SIG_IGN);
    }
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
        Json arguments = Json::array();
        for (int i = 1; i < argc; ++i) {
            arguments.push_back(argv[i]);
        }
        Report(standIn["reportFile"].get<std::string>(),
               {{"pid", ::getpid()},
                {"cwd", std::filesystem::current_path().string()},
                {"arguments", arguments},
                {"fds", inherited},
                {"ports", ports}});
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
            (!exitFile.empty() && std::filesystem::exists(exitFile, error))) {
            Exit(exitCode, errorText);
        }
        if (running > std::chrono::minutes(10)) {
            Exit(1, "stand-in core: lived too long\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
