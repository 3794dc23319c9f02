#include "bridge/host_data_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "bridge/private_file.h"

namespace tamrel::host {
namespace {

constexpr mode_t kOwnerOnly = 0700;

// The variable without surrounding white space; empty when unset. The same reading as the
// application's runtime paths, so Xray's logs and its configuration share one folder.
std::string Variable(const char* name) {
    const char* value = ::getenv(name);
    const std::string text = value != nullptr ? value : "";
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

}  // namespace

std::optional<std::filesystem::path> HostDataFolder() {
    std::filesystem::path base(Variable("XDG_DATA_HOME"));
    if (base.empty()) {
        const std::string home = Variable("HOME");
        if (home.empty()) {
            return std::nullopt;
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    // Xray runs in its own folder, so the configuration path handed to it must be absolute.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(base / "Tamrel", error);
    if (error || !EnsurePrivateFolder(folder, nullptr)) {
        return std::nullopt;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 ||
        ((info.st_mode & 0777) != kOwnerOnly && ::chmod(folder.c_str(), kOwnerOnly) != 0)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace tamrel::host
