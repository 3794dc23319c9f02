#pragma once

// Files only the user may read, replaced whole: a crash or power cut at any moment leaves
// either the old or the new content, never a mix. Plain C++ with one body per platform
// (linux/, win32/), shared by the host and the application. Blocking.
//
// On failure each function returns false and, when `error` is given, sets it to
// "<path>: <reason>": the path as passed, in UTF-8, and the system's sentence for the failure.

#include <filesystem>
#include <string>
#include <string_view>

namespace tamrel {

// Creates the folder and any missing parents. On POSIX the folders created here and the folder
// itself are owner-only (0700), also when it existed already; existing parents are left as
// they are. On Windows the folder inherits the access list of its parent.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error);

// Writes `contents` to an owner-only temporary file beside `path`, flushes it to the disk and
// renames it over `path`. On failure the old file is untouched and the temporary file removed.
bool writePrivateFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                std::string* error);

// Leaves at `path` a plain file of its own or nothing, for a file that another program opens by
// name and writes: anything else there (a symbolic link, also one that leads nowhere; a junction
// or other reparse point; a second name of another file; a pipe, socket or device) is replaced,
// as writePrivateFileAtomically replaces, by an empty owner-only file, never touching what a link
// leads to. A regular file with one name stays as it is, and a missing one missing. Fails for a
// folder, which is left as it is.
bool replaceUnlessPlainFile(const std::filesystem::path& path, std::string* error);

}  // namespace tamrel
