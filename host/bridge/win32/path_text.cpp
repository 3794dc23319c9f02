#include "bridge/path_text.h"

#include "bridge/win32/windows_text.h"

namespace tamrel::host {

std::string PathText(const std::filesystem::path& path) {
    return WideToUtf8(path.native());
}

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(Utf8ToWide(text));
}

}  // namespace tamrel::host
