#pragma once

// Files only the user may read, replaced whole: a crash or power cut at any moment leaves
// either the old or the new content, never a mix.

#include <filesystem>
#include <string>
#include <string_view>

namespace tamrel::host {

// Creates the folder and any missing parents; folders created here are owner-only (0700 on
// POSIX). Existing folders are left as they are.
bool EnsurePrivateFolder(const std::filesystem::path& folder, std::string* error);

// Writes `contents` to an owner-only temporary file beside `path`, flushes it to the disk and
// renames it over `path`. On failure the old file is untouched and the temporary file removed.
bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                std::string* error);

}  // namespace tamrel::host
