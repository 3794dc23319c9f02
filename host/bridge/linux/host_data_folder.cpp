#include "bridge/host_data_folder.h"

#include <string>
#include <system_error>

#include "bridge/linux/environment_variable.h"
#include "foundation/private_file.h"

namespace tamrel::host {

std::optional<std::filesystem::path> HostDataFolder() {
    std::filesystem::path base(TrimmedVariable("XDG_DATA_HOME"));
    if (base.empty()) {
        const std::string home = TrimmedVariable("HOME");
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
