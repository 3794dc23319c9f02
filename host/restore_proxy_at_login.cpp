/*
 * Undoes what an earlier run left behind, in a fixed order: the leftover core first, then the
 * saved proxy setting, and the log-in registration last, once no saved setting is held any more.
 */
#include "restore_proxy_at_login.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/core_record.h"
#include "bridge/host_data_folder.h"
#include "bridge/login_restore.h"
#include "bridge/proxy_settings_backend.h"
#include "bridge/system_proxy.h"

namespace tamrel::host {

int RestoreProxyAtLogin() {
    const std::optional<std::filesystem::path> folder = HostDataFolder();
    if (folder) {
        EndLeftoverCore(*folder);
    }
    // A damaged saved setting is not put back; that is said here, and the restore is done.
    const auto reportDamage = [](const std::string& sentence) {
        std::fprintf(stderr, "Tamrel: %s\n", sentence.c_str());
    };
    SystemProxy proxy(CreatePlatformProxySettingsBackend(),
                      folder.value_or(std::filesystem::path()), reportDamage);
    std::string error;
    proxy.RestorePersisted(&error);
    // Success is judged by whether a setting is still held, not by the call's result; the error
    // text only fills the message. Returning here skips the unregistering below, which keeps the
    // next log-in's try.
    if (proxy.HoldsSavedSetting()) {
        std::fprintf(stderr, "Tamrel: your own proxy setting could not be put back (%s).\n",
                     error.c_str());
        return 1;
    }
    if (const std::optional<std::filesystem::path> program = RunningProgram()) {
        CreatePlatformLoginRestore(*program)->Unregister();
    }
    return 0;
}

}  // namespace tamrel::host
