#include "support/temp_folder.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace tamrel::host::testing {

TempFolder::TempFolder() {
    // Names from this process and a counter; a folder left by a crashed run is skipped over.
    static unsigned counter = 0;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate =
            base / (L"tamrel-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++counter));
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tamrel::host::testing
