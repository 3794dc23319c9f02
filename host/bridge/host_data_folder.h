#pragma once

// The per-user folder "Tamrel" where the host keeps the Xray configuration and the proxy state
// file. Linux: $XDG_DATA_HOME/Tamrel, by default ~/.local/share/Tamrel. Files in it are written
// with writePrivateFileAtomically (foundation/private_file.h).

#include <filesystem>
#include <optional>

namespace tamrel::host {

// The folder as an absolute path, created with every missing parent; nothing when it cannot be
// determined or created. On POSIX it is made owner-only (0700) also when it existed already,
// because it holds the account's keys.
std::optional<std::filesystem::path> HostDataFolder();

}  // namespace tamrel::host
