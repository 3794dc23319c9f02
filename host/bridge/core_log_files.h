#pragma once

// The logs the core writes in the host data folder. The core opens them by name and would write
// through a link planted there to whatever file it leads to, or wait for ever on a pipe; so
// before each start anything there that is not a plain file of its own is replaced.

#include <filesystem>
#include <string>

namespace tamrel::host {

inline constexpr const char* kCoreErrorLogName = "xray-error.log";
inline constexpr const char* kCoreAccessLogName = "xray-access.log";

// Leaves each log in `folder` a plain file of its own, or missing (replaceUnlessPlainFile in
// foundation/private_file.h); a plain one keeps what the core wrote. On failure `error` (when
// given) receives one sentence.
bool PrepareCoreLogFiles(const std::filesystem::path& folder, std::string* error);

}  // namespace tamrel::host
