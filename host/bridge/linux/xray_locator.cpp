#include "bridge/xray_locator.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace tamrel::host {

std::optional<std::filesystem::path> ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) {
        return std::nullopt;
    }
    return program.parent_path();
}

std::optional<std::filesystem::path> FindOnSearchPath(const std::filesystem::path& name) {
    const char* variable = ::getenv("PATH");
    // Without PATH, the default that exec*p uses.
    const std::string folders = variable != nullptr ? variable : "/bin:/usr/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry means the current folder to the shell, and a relative one ("tools",
        // ".") is taken from it: whatever folder Tamrel was started in, a download folder say,
        // would supply the core it runs. Only absolute folders are searched.
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // Like the shell: the first executable regular file wins, others are passed over.
        struct stat info {};
        if (!folder.empty() && folder.front() == '/' && ::stat(candidate.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

}  // namespace tamrel::host
