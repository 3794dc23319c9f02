/*
 * Works out the user's autostart folder from the environment, turns paths into text an entry can
 * hold, and writes or removes entries. Writing and removing both ask autostartFolder for the
 * folder on each call and keep nothing in between. The two escaping functions touch no file; their
 * text reaches the disk only within the contents a caller passes to writeAutostartEntry.
 */
#include "foundation/linux/autostart_entry.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "foundation/private_file.h"

namespace tamrel {
namespace {

// Unset, empty and all-blank variables come back alike as an empty string, so callers test one
// case.
std::string trimmedVariable(const char* name) {
    const char* value = std::getenv(name);
    std::string_view text = value != nullptr ? value : "";
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::optional<std::filesystem::path> autostartFolder() {
    std::filesystem::path base(trimmedVariable("XDG_CONFIG_HOME"));
    // A relative value such as "conf" would depend on the working directory, so it counts as
    // unset.
    if (base.empty() || base.is_relative()) {
        const std::string home = trimmedVariable("HOME");
        if (home.empty())
            return std::nullopt;
        base = std::filesystem::path(home) / ".config";
    }
    return base / "autostart";
}

std::optional<std::string> execProgram(const std::filesystem::path& program) {
    std::string quoted = "\"";
    for (const char c : program.native()) {
        switch (c) {
            case '\n':
            case '\r':
                return std::nullopt;
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";  // the backslash the command line reads, escaped in the key
                quoted += c;
                break;
            case '\\':
                // Two readings each halve the backslashes: four in the file are two in the key's
                // value and one in the program's path.
                quoted += "\\\\\\\\";
                break;
            case '%':
                // A single percent sign starts a field code in an Exec key; "50%" is therefore
                // written "50%%".
                quoted += "%%";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

std::optional<std::string> stringValue(const std::filesystem::path& path) {
    std::string value;
    for (const char c : path.native()) {
        if (c == '\n' || c == '\r')
            return std::nullopt;
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

bool writeAutostartEntry(std::string_view name, std::string_view contents, std::string* error) {
    const std::optional<std::filesystem::path> folder = autostartFolder();
    if (!folder) {
        if (error != nullptr)
            *error = "No autostart folder: HOME is not set.";
        return false;
    }
    // The user's own autostart folder keeps the permissions it has.
    std::error_code created;
    // The outcome is not checked here: without the folder, the write below fails and supplies the
    // reason.
    std::filesystem::create_directories(*folder, created);
    return writePrivateFileAtomically(*folder / name, contents, error);
}

bool removeAutostartEntry(std::string_view name, std::string* error) {
    const std::optional<std::filesystem::path> folder = autostartFolder();
    if (!folder)
        return true;
    std::error_code failure;
    // A missing file does not set the error code, so it counts as removed.
    std::filesystem::remove(*folder / name, failure);
    if (failure && error != nullptr)
        *error = (*folder / name).string() + ": " + failure.message();
    return !failure;
}

}  // namespace tamrel
