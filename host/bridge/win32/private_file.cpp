#include "bridge/private_file.h"

#include <windows.h>

#include <climits>
#include <system_error>

#include "bridge/path_text.h"
#include "bridge/win32/windows_text.h"

// The files live in the user's local application data, whose access list already admits only
// the user (and the system and administrators); new files and folders inherit it.

namespace tamrel::host {
namespace {

bool Fail(std::string* error, const std::filesystem::path& path, DWORD code) {
    if (error != nullptr) {
        *error = PathText(path) + ": " + WindowsErrorText(code);
    }
    return false;
}

}  // namespace

bool EnsurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        return Fail(error, folder, static_cast<DWORD>(failure.value()));
    }
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Fail(error, folder, ::GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Fail(error, folder, ERROR_DIRECTORY);
    }
    return true;
}

bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                std::string* error) {
    if (contents.size() > static_cast<std::size_t>(LONG_MAX)) {
        return Fail(error, path, ERROR_FILE_TOO_LARGE);
    }
    // A name of this process and moment; CREATE_NEW refuses a leftover of the same name.
    const std::filesystem::path temporary = path.native() + L"." +
                                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                            std::to_wstring(::GetTickCount64()) + L".tmp";
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail(error, path, ::GetLastError());
    }
    const auto discard = [&](DWORD code) {
        ::DeleteFileW(temporary.c_str());
        return Fail(error, path, code);
    };
    std::size_t written = 0;
    bool good = true;
    while (good && written < contents.size()) {
        DWORD count = 0;
        const DWORD chunk = static_cast<DWORD>(
            std::min<std::size_t>(contents.size() - written, 64u * 1024u * 1024u));
        good = ::WriteFile(file, contents.data() + written, chunk, &count, nullptr) && count > 0;
        written += count;
    }
    good = good && ::FlushFileBuffers(file);
    const DWORD writeError = ::GetLastError();
    ::CloseHandle(file);
    if (!good) {
        return discard(writeError);
    }
    if (!::MoveFileExW(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return discard(::GetLastError());
    }
    return true;
}

}  // namespace tamrel::host
