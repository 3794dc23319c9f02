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
#include "single_instance/instance_lock.h"
#include "single_instance/instance_names.h"

namespace tamrel::host {

int RestoreProxyAtLogin() {
    // A Tamrel running in this session owns the saved setting, its core and the restore at
    // log-in. Held here, the lock makes a Tamrel started meanwhile wait for the restore. When
    // it cannot be told, no Tamrel can be running either (none starts then), so the restore
    // goes ahead.
    InstanceLock session;
    if (const std::optional<InstanceNames> names = ThisSessionsInstanceNames(nullptr);
        names && session.TryTake(names->lock, nullptr) == InstanceLock::Attempt::HeldElsewhere) {
        std::printf("Tamrel is running, so it puts your proxy setting back itself.\n");
        return 0;
    }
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
