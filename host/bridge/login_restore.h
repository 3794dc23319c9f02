#pragma once

// Platform seam: while a tunnel is up, one "<program> --restore-proxy" waits for the user's next
// log-in, so the user's own proxy setting comes back even when Tamrel is never opened again
// after a crash or a power cut. Linux: the XDG autostart entry "tamrel-restore-proxy.desktop";
// Windows: the value "TamrelRestoreProxy" of the current user's RunOnce key.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamrel::host {

inline constexpr std::string_view kRestoreProxyOption = "--restore-proxy";

class LoginRestore {
public:
    virtual ~LoginRestore() = default;

    // Puts the restore in place, replacing an earlier one. On failure `error` (when given)
    // receives the reason.
    virtual bool Register(std::string* error) = 0;
    // Takes it back; nothing happens when none is there.
    virtual void Unregister() = 0;
};

// This platform's restore at log-in, running `program`.
std::unique_ptr<LoginRestore> CreatePlatformLoginRestore(std::filesystem::path program);

// The program that runs now, as an absolute path; nothing when it cannot be told.
std::optional<std::filesystem::path> RunningProgram();

}  // namespace tamrel::host
