#include "bridge/xray_locator.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// `name` in `folder` alone, by SearchPathW (which asks again for a long result).
std::optional<std::filesystem::path> FindIn(const std::wstring& folder,
                                            const std::filesystem::path& name) {
    std::wstring found(MAX_PATH, L'\0');
    DWORD length = ::SearchPathW(folder.c_str(), name.c_str(), nullptr,
                                 static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length > found.size()) {
        // The size needed, terminator included.
        found.assign(length, L'\0');
        length = ::SearchPathW(folder.c_str(), name.c_str(), nullptr,
                               static_cast<DWORD>(found.size()), found.data(), nullptr);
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

// A folder that a system call names, or nothing.
template <typename Call>
std::optional<std::wstring> SystemFolder(Call call) {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = call(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size()) {
        return std::nullopt;
    }
    folder.resize(length);
    return folder;
}

std::wstring Variable(const wchar_t* name) {
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring value(needed, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), needed));
    return value;
}

// The folders SearchPathW looks in for a null path, in its documented order, less the current
// folder: the program's folder, the system folder, the 16-bit system folder, the Windows folder,
// then the entries of PATH. The current folder is whatever Tamrel was started in (a download
// folder, say) and must not supply the core it runs; for the same reason empty and relative PATH
// entries ("tools", ".", "\tools", "C:tools") are passed over. The current folder is searched
// only as the program's folder or as a folder PATH names in full.
std::vector<std::wstring> SearchFolders() {
    std::vector<std::wstring> folders;
    if (const std::optional<std::filesystem::path> program = ExecutableDirectory()) {
        folders.push_back(program->native());
    }
    if (std::optional<std::wstring> system = SystemFolder(::GetSystemDirectoryW)) {
        folders.push_back(std::move(*system));
    }
    if (const std::optional<std::wstring> windows = SystemFolder(::GetWindowsDirectoryW)) {
        folders.push_back(*windows + L"\\System");
        folders.push_back(*windows);
    }
    const std::wstring path = Variable(L"PATH");
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring entry = path.substr(start, end - start);
        start = end + 1;
        // A quoted entry is the folder inside the quotes.
        if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') {
            entry = entry.substr(1, entry.size() - 2);
        }
        if (!entry.empty() && std::filesystem::path(entry).is_absolute()) {
            folders.push_back(std::move(entry));
        }
    }
    return folders;
}

}  // namespace

std::optional<std::filesystem::path> FindOnSearchPath(const std::filesystem::path& name) {
    for (const std::wstring& folder : SearchFolders()) {
        if (std::optional<std::filesystem::path> found = FindIn(folder, name)) {
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace tamrel::host
