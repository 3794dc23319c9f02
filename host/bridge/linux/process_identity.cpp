#include "bridge/process_identity.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "bridge/owned_handle.h"

namespace tamrel::host {
namespace {

// The start time from /proc/<id>/stat: the 22nd field, counted after the command name, which
// is in parentheses and may itself hold blanks and parentheses.
std::optional<std::uint64_t> StartTime(std::uint32_t id) {
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), {}};
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    // After the name: state (field 3) ... starttime (field 22).
    std::size_t at = nameEnd + 1;
    for (int field = 3; field <= 22; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t end = std::min(stat.find(' ', at), stat.size());
        if (field == 22) {
            std::uint64_t value = 0;
            const auto [last, error] = std::from_chars(stat.data() + at, stat.data() + end, value);
            if (error != std::errc() || last != stat.data() + end) {
                return std::nullopt;
            }
            return value;
        }
        at = end;
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t CurrentProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

std::optional<ProcessIdentity> IdentifyProcess(std::uint32_t id) {
    if (id == 0) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> start = StartTime(id);
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/" + std::to_string(id) + "/exe", error);
    if (!start || error) {
        return std::nullopt;
    }
    return ProcessIdentity{*start, program};
}

bool EndProcessIfStill(std::uint32_t id, const ProcessIdentity& identity) {
    if (id == 0) {
        return false;
    }
    // Held from before the check to the signal: the pidfd names this process even if it ends
    // and its id is given to another one meanwhile.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0u));
    if (pidfd < 0) {
        return false;
    }
    const OwnedHandle process(pidfd);
    if (IdentifyProcess(id) != identity) {
        return false;
    }
    return ::syscall(SYS_pidfd_send_signal, process.Get(), SIGKILL, nullptr, 0u) == 0;
}

}  // namespace tamrel::host
