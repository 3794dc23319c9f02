#include "bridge/xray_locator.h"

#include <windows.h>

#include <string>

namespace tamrel::host {

std::optional<std::filesystem::path> ExecutableDirectory() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A length equal to the buffer's means the name was cut.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::filesystem::path program(name);
    if (!program.has_parent_path()) {
        return std::nullopt;
    }
    return program.parent_path();
}

std::optional<std::filesystem::path> FindOnSearchPath(const std::filesystem::path& name) {
    // The system's standard search order: the program's folder, the current folder, the system
    // folders, then PATH.
    std::wstring found(MAX_PATH, L'\0');
    DWORD length = ::SearchPathW(nullptr, name.c_str(), nullptr, static_cast<DWORD>(found.size()),
                                 found.data(), nullptr);
    if (length > found.size()) {
        // The size needed, terminator included.
        found.assign(length, L'\0');
        length = ::SearchPathW(nullptr, name.c_str(), nullptr, static_cast<DWORD>(found.size()),
                               found.data(), nullptr);
        if (length >= found.size()) {
            return std::nullopt;
        }
    }
    if (length == 0) {
        return std::nullopt;
    }
    found.resize(length);
    return std::filesystem::path(found);
}

}  // namespace tamrel::host
