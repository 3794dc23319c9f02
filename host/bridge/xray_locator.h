#pragma once

// Finding the Xray executable before each launch: the manual path when one is given, else the
// copy the installation puts beside the host program, else the system's search path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrel::host {

#ifdef _WIN32
inline constexpr std::string_view kXrayExecutableName = "xray.exe";
inline constexpr std::string_view kXrayPlatformFolder = "windows-x64";
#else
inline constexpr std::string_view kXrayExecutableName = "xray";
inline constexpr std::string_view kXrayPlatformFolder = "linux-x64";
#endif

// A non-empty `manualPath` is used alone (never replaced by the default search). An empty one
// tries <ExecutableDirectory>/xray/<platform folder>/<executable name>, then the executable name
// on the search path. On failure `error` (when given) receives "Xray runtime not found: ...".
std::optional<std::filesystem::path> LocateXray(const std::filesystem::path& manualPath,
                                                std::string* error);

// The same with `programDirectory` in place of ExecutableDirectory() (absent: no such candidate).
std::optional<std::filesystem::path> LocateXray(
    const std::filesystem::path& manualPath,
    const std::optional<std::filesystem::path>& programDirectory, std::string* error);

// A bare file name (no separator) is looked up on the search path and gives the full path found
// there; any other path is returned unchanged when it names an existing regular file (links
// followed, relative to the current folder).
std::optional<std::filesystem::path> ResolveCandidate(const std::filesystem::path& path);

// Platform parts (linux/ and win32/xray_locator.cpp):

// The folder holding the running host program; nothing when the system cannot tell.
std::optional<std::filesystem::path> ExecutableDirectory();

// The full path of the executable file `name` on the system's search path, never found through
// the current folder. Linux: the first executable regular file in the absolute folders of PATH
// (empty and relative entries are passed over). Windows: SearchPathW's order (the program's
// folder, the system folders, then PATH) without the current folder and relative PATH entries.
std::optional<std::filesystem::path> FindOnSearchPath(const std::filesystem::path& name);

}  // namespace tamrel::host
