#include "bridge/login_restore.h"

#include <system_error>
#include <utility>

#include "bridge/linux/environment_variable.h"
#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

constexpr std::string_view kEntryName = "tamrel-restore-proxy.desktop";

// $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
std::optional<std::filesystem::path> AutostartFolder() {
    std::filesystem::path base(TrimmedVariable("XDG_CONFIG_HOME"));
    if (base.empty() || base.is_relative()) {
        const std::string home = TrimmedVariable("HOME");
        if (home.empty()) {
            return std::nullopt;
        }
        base = std::filesystem::path(home) / ".config";
    }
    return base / "autostart";
}

// The program as the first word of an Exec key: quoted, with the characters the desktop entry
// format reserves escaped for the command line and then once more for the key's string value.
// Nothing for a path no entry can hold (a line end).
std::optional<std::string> ExecProgram(const std::filesystem::path& program) {
    std::string quoted = "\"";
    for (const char c : program.native()) {
        switch (c) {
            case '\n':
            case '\r':
                return std::nullopt;
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";  // the backslash the command line reads, escaped in the key
                quoted += c;
                break;
            case '\\':
                quoted += "\\\\\\\\";
                break;
            case '%':
                quoted += "%%";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

class AutostartEntry final : public LoginRestore {
public:
    explicit AutostartEntry(std::filesystem::path program) : program_(std::move(program)) {}

    bool Register(std::string* error) override {
        const std::optional<std::filesystem::path> folder = AutostartFolder();
        const std::optional<std::string> exec = ExecProgram(program_);
        if (!folder || !exec) {
            if (error != nullptr) {
                *error = !folder ? "No autostart folder: HOME is not set."
                                 : "The program's path cannot stand in an autostart entry.";
            }
            return false;
        }
        // The user's own autostart folder keeps the permissions it has.
        std::error_code created;
        std::filesystem::create_directories(*folder, created);
        const std::string entry =
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tamrel proxy restore\n"
            "Comment=Puts your own proxy setting back after Tamrel ended while connected\n"
            "Exec=" +
            *exec + " " + std::string(kRestoreProxyOption) +
            "\n"
            "NoDisplay=true\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
        return writePrivateFileAtomically(*folder / kEntryName, entry, error);
    }

    void Unregister() override {
        if (const std::optional<std::filesystem::path> folder = AutostartFolder()) {
            std::error_code ignored;
            std::filesystem::remove(*folder / kEntryName, ignored);
        }
    }

private:
    std::filesystem::path program_;
};

}  // namespace

std::unique_ptr<LoginRestore> CreatePlatformLoginRestore(std::filesystem::path program) {
    return std::make_unique<AutostartEntry>(std::move(program));
}

std::optional<std::filesystem::path> RunningProgram() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return program;
}

}  // namespace tamrel::host
