#include <optional>
#include <utility>

#include "foundation/linux/autostart_entry.h"
#include "services/session_autostart/session_autostart.h"

namespace tamrel {
namespace {

constexpr std::string_view kEntryName = "tamrel.desktop";

class AutostartDesktopEntry final : public SessionAutostart {
public:
    explicit AutostartDesktopEntry(std::filesystem::path program) : program_(std::move(program)) {}

    bool isRegistered() const override {
        const std::optional<std::filesystem::path> folder = autostartFolder();
        std::error_code ignored;
        return folder && std::filesystem::exists(*folder / kEntryName, ignored);
    }

    bool registerProgram(std::string* error) override {
        const std::optional<std::string> exec = execProgram(program_);
        const std::optional<std::string> tryExec = stringValue(program_);
        if (!exec || !tryExec) {
            if (error != nullptr)
                *error = "The program's path cannot stand in an autostart entry.";
            return false;
        }
        // TryExec: a package removed since leaves an entry the desktop skips, as no
        // uninstaller can reach the users' own folders.
        const std::string entry =
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tamrel\n"
            "Comment=Starts Tamrel in the tray when you log in\n"
            "TryExec=" +
            *tryExec +
            "\n"
            "Exec=" +
            *exec + " " + std::string(kMinimizedOption) +
            "\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
        return writeAutostartEntry(kEntryName, entry, error);
    }

    bool unregister(std::string* error) override { return removeAutostartEntry(kEntryName, error); }

private:
    std::filesystem::path program_;
};

}  // namespace

std::unique_ptr<SessionAutostart> createPlatformSessionAutostart(std::filesystem::path program) {
    return std::make_unique<AutostartDesktopEntry>(std::move(program));
}

}  // namespace tamrel
