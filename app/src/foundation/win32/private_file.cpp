#include "foundation/private_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <system_error>

// The files live in the user's local application data, whose access list already admits only
// the user (and the system and administrators); new files and folders inherit it.

namespace tamrel {
namespace {

// The path in UTF-8; empty when it is not valid UTF-16.
std::string pathText(const std::filesystem::path& path) {
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return {};
    }
}

bool fail(std::string* error, const std::filesystem::path& path, const std::error_code& code) {
    if (error != nullptr) {
        *error = pathText(path) + ": " + code.message();
    }
    return false;
}

bool fail(std::string* error, const std::filesystem::path& path, DWORD code) {
    return fail(error, path, std::error_code(static_cast<int>(code), std::system_category()));
}

}  // namespace

bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        return fail(error, folder, failure);
    }
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return fail(error, folder, ::GetLastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return fail(error, folder, static_cast<DWORD>(ERROR_DIRECTORY));
    }
    return true;
}

namespace {

// Moves `temporary` over `path`. A reader that has `path` open without sharing its deletion (an
// indexer, a virus scanner, another program reading the settings) refuses the replace for a
// moment; a few short retries outlast it.
bool ReplaceWith(const std::filesystem::path& temporary, const std::filesystem::path& path) {
    DWORD pause = 10;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == 5) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(pause);
        pause *= 2;
    }
}

}  // namespace

bool writePrivateFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                std::string* error) {
    if (contents.size() > static_cast<std::size_t>(LONG_MAX)) {
        return fail(error, path, static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    }
    // A name of this process and moment; CREATE_NEW refuses a leftover of the same name.
    const std::filesystem::path temporary = path.native() + L"." +
                                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                            std::to_wstring(::GetTickCount64()) + L".tmp";
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return fail(error, path, ::GetLastError());
    }
    const auto discard = [&](DWORD code) {
        ::DeleteFileW(temporary.c_str());
        return fail(error, path, code);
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
    if (!ReplaceWith(temporary, path)) {
        return discard(::GetLastError());
    }
    return true;
}

namespace {

// How many names the file at `path` has (the link itself for a reparse point); 0 when that
// cannot be told.
DWORD NameCount(const std::filesystem::path& path) {
    const HANDLE file = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    return known ? information.nNumberOfLinks : 0;
}

}  // namespace

bool replaceUnlessPlainFile(const std::filesystem::path& path, std::string* error) {
    // Of the name itself: a reparse point is not followed.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
               fail(error, path, code);
    }
    const bool reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!reparsePoint && !folder && NameCount(path) == 1) {
        return true;
    }
    // A link to a folder, or a junction, takes no file moved over it: it goes first (the link
    // alone, never the folder it leads to).
    if (reparsePoint && folder && !::RemoveDirectoryW(path.c_str())) {
        return fail(error, path, ::GetLastError());
    }
    return writePrivateFileAtomically(path, {}, error);
}

}  // namespace tamrel
