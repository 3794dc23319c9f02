#include "bridge/login_restore.h"

#include <system_error>
#include <utility>

#include "bridge/bridge_texts.h"
#include "foundation/linux/autostart_entry.h"

namespace tamrel::host {
namespace {

constexpr std::string_view kEntryName = "tamrel-restore-proxy.desktop";

class AutostartEntry final : public LoginRestore {
public:
    explicit AutostartEntry(std::filesystem::path program) : program_(std::move(program)) {}

    bool Register(std::string* error) override {
        const std::optional<std::string> exec = execProgram(program_);
        if (!exec) {
            if (error != nullptr) {
                *error = translate("LoginRestore",
                                   "The program's path cannot stand in an autostart entry.");
            }
            return false;
        }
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
        return writeAutostartEntry(kEntryName, entry, error);
    }

    void Unregister() override { removeAutostartEntry(kEntryName, nullptr); }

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
