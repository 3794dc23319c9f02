#include "bridge/xray_locator.h"

#include <system_error>

#include "bridge/bridge_texts.h"
#include "bridge/path_text.h"

namespace tamrel::host {
namespace {

bool IsBareName(const std::filesystem::path& path) {
    using Char = std::filesystem::path::value_type;
    const auto& text = path.native();
    return text.find(static_cast<Char>('/')) == text.npos &&
           (std::filesystem::path::preferred_separator == '/' ||
            text.find(static_cast<Char>('\\')) == text.npos);
}

// `what` is the manual path, or the executable's name when the search found none.
void SetNotFound(std::string* error, std::string_view what) {
    if (error != nullptr) {
        *error = FillPlaceholders(translate("XrayLocator",
                                            "Xray runtime not found: %1. Rebuild the app bundle "
                                            "or set a manual Xray path in setup."),
                                  {what});
    }
}

}  // namespace

std::optional<std::filesystem::path> LocateXray(const std::filesystem::path& manualPath,
                                                std::string* error) {
    return LocateXray(manualPath, ExecutableDirectory(), error);
}

std::optional<std::filesystem::path> LocateXray(
    const std::filesystem::path& manualPath,
    const std::optional<std::filesystem::path>& programDirectory, std::string* error) {
    if (!manualPath.empty()) {
        if (std::optional<std::filesystem::path> found = ResolveCandidate(manualPath)) {
            return found;
        }
        SetNotFound(error, PathText(manualPath));
        return std::nullopt;
    }
    const std::filesystem::path name(kXrayExecutableName);
    if (programDirectory) {
        if (std::optional<std::filesystem::path> found =
                ResolveCandidate(*programDirectory / "xray" / kXrayPlatformFolder / name)) {
            return found;
        }
    }
    if (std::optional<std::filesystem::path> found = ResolveCandidate(name)) {
        return found;
    }
    SetNotFound(error, kXrayExecutableName);
    return std::nullopt;
}

std::optional<std::filesystem::path> ResolveCandidate(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (IsBareName(path)) {
        return FindOnSearchPath(path);
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        return path;
    }
    return std::nullopt;
}

}  // namespace tamrel::host
