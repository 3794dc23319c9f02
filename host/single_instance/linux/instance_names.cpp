#include "single_instance/instance_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>

#include "bridge/host_data_folder.h"
#include "bridge/linux/environment_variable.h"
#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

// $XDG_RUNTIME_DIR/Tamrel, made owner-only; nothing when the variable is unset or not an
// absolute path, or the folder cannot be made the user's alone.
std::optional<std::filesystem::path> RuntimeFolder() {
    const std::filesystem::path base(TrimmedVariable("XDG_RUNTIME_DIR"));
    if (base.empty() || base.is_relative()) {
        return std::nullopt;
    }
    const std::filesystem::path folder = base / "Tamrel";
    if (!ensurePrivateFolder(folder, nullptr)) {
        return std::nullopt;
    }
    // A runtime folder shared by mistake may hold another user's "Tamrel", or a link.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return folder;
}

QString PathName(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

}  // namespace

std::optional<InstanceNames> ThisSessionsInstanceNames(std::string* error) {
    std::optional<std::filesystem::path> folder = RuntimeFolder();
    // A session that sets no runtime folder (su, some remote log-ins): the host's own folder.
    if (!folder) {
        folder = HostDataFolder();
    }
    if (!folder) {
        if (error != nullptr) {
            *error = "neither XDG_RUNTIME_DIR nor HOME leads to a folder of your own";
        }
        return std::nullopt;
    }
    return InstanceNames{PathName(*folder / "instance.lock"),
                         PathName(*folder / "instance.socket")};
}

}  // namespace tamrel::host
