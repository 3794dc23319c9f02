#include "bridge/xray_locator.h"

#include <system_error>

#include "bridge/path_text.h"

namespace tamrel::host {
namespace {

const std::string kNotFoundAdvice = ". Rebuild the app bundle or set a manual Xray path in setup.";

bool IsBareName(const std::filesystem::path& path) {
    using Char = std::filesystem::path::value_type;
    const auto& text = path.native();
    return text.find(static_cast<Char>('/')) == text.npos &&
           (std::filesystem::path::preferred_separator == '/' ||
            text.find(static_cast<Char>('\\')) == text.npos);
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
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
        SetError(error, "Xray runtime not found: " + PathText(manualPath) + kNotFoundAdvice);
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
    SetError(error,
             "Xray runtime not found: " + std::string(kXrayExecutableName) + kNotFoundAdvice);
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
