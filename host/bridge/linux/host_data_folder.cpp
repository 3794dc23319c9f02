#include "bridge/host_data_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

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
    // Made owner-only also when it existed already.
    if (error || !ensurePrivateFolder(folder, nullptr)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace tamrel::host
