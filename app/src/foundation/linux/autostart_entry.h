#pragma once

// The user's XDG autostart entries, as the host's proxy restore and the application's start
// with the session both write them. Plain C++, shared by the host and the application.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrel {

// $XDG_CONFIG_HOME/autostart (an absolute one), else ~/.config/autostart; nothing without HOME.
std::optional<std::filesystem::path> autostartFolder();

// The program as the first word of an Exec key: quoted, with the characters the desktop entry
// format reserves escaped for the command line and then once more for the key's string value.
// Nothing for a path no entry can hold (a line end).
std::optional<std::string> execProgram(const std::filesystem::path& program);

// The path as a key's string value (a TryExec key), its backslashes escaped. Nothing for a path
// no entry can hold (a line end).
std::optional<std::string> stringValue(const std::filesystem::path& path);

// Writes `contents` as the entry `name` of the autostart folder, replacing it whole. On failure
// `error` (when given) receives the reason.
bool writeAutostartEntry(std::string_view name, std::string_view contents, std::string* error);

// Removes the entry `name`; true also when none was there.
bool removeAutostartEntry(std::string_view name, std::string* error);

}  // namespace tamrel
