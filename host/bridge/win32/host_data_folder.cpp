#include "bridge/host_data_folder.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "foundation/private_file.h"

namespace tamrel::host {

std::optional<std::filesystem::path> HostDataFolder() {
    wchar_t* base = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base);
    std::filesystem::path folder;
    if (SUCCEEDED(result) && base != nullptr && base[0] != L'\0') {
        folder = std::filesystem::path(base) / L"Tamrel";
    }
    // Freed on failure too: the call may hand back a buffer either way.
    ::CoTaskMemFree(base);
    if (folder.empty() || !ensurePrivateFolder(folder, nullptr)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace tamrel::host
