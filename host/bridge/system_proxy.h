#pragma once

// Points the system proxy at the tunnel's SOCKS entry while a tunnel is up and puts the user's
// own setting back afterwards, also after a crash: before changing anything it saves the
// user's setting in "system-proxy-state.txt"; restoring writes that back and removes the file.
//
//   Normal: the user's own setting in force, no state file.
//   Tunnel: the tunnel's setting in force, the state file holds the user's own.
//
// The state file is then the only copy of the user's setting, so it is written whole and
// atomically, owner-only; a state file found at apply time (an earlier restore failed) is kept
// rather than replaced with what is in force, which may be the tunnel's setting; and a failed
// restore keeps it for the next attempt. A state file without a single readable line holds no
// setting to put back: it is moved aside, owner-only, as "system-proxy-state.txt.damaged-<UTC
// time>", the setting in force is left alone, and the damage is reported once.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/proxy_settings_backend.h"
#include "bridge/socks_endpoint.h"

namespace tamrel::host {

class SystemProxy {
public:
    // Hears a sentence for the user; called at most once per damaged state file, from whichever
    // thread met it.
    using DamageReport = std::function<void(const std::string& sentence)>;

    // `stateFolder` holds the state file; an empty path means there is no data folder, so
    // nothing can be saved and no tunnel setting is applied. `reportDamage` may be empty.
    SystemProxy(std::unique_ptr<ProxySettingsBackend> backend, std::filesystem::path stateFolder,
                DamageReport reportDamage = {});
    SystemProxy(const SystemProxy&) = delete;
    SystemProxy& operator=(const SystemProxy&) = delete;

    // Saves the setting in force (unless a state file is already there) and switches to the
    // tunnel's setting for `endpoint`. When that switch fails, the saved setting is written
    // back and the switch's error reported.
    bool ApplySocksProxy(const SocksEndpoint& endpoint, std::string* error = nullptr);

    // Writes the state file, replacing one that is there.
    bool Persist(const ProxySettings& settings, std::string* error = nullptr);

    // The saved setting; nothing, and no error, when no state file exists (a folder of that
    // name does not count) or it was damaged and has just been moved aside.
    std::optional<ProxySettings> ReadPersisted(std::string* error = nullptr);

    // Writes the saved setting back and removes the state file. Without a state file, or with a
    // damaged one (moved aside): false, no error and no change. When the write fails the file
    // stays. A file that cannot be removed after a good write is a failure too.
    bool RestorePersisted(std::string* error = nullptr);

    // The state file's path; nothing without a data folder.
    std::optional<std::filesystem::path> StateFilePath() const;

    // True while a state file holds the user's setting (a restore is still to come).
    bool HoldsSavedSetting() const;

private:
    enum class Saved { Absent, Present, Unreadable };
    // A damaged file is moved aside and then counts as absent; one that cannot be moved aside
    // stays and is unreadable.
    Saved readSaved(ProxySettings& settings, std::string* error);
    bool persist(const ProxySettings& settings, std::string* error);
    bool restore(std::string* error);

    std::unique_ptr<ProxySettingsBackend> backend_;
    std::filesystem::path stateFolder_;
    DamageReport reportDamage_;
    // A restore from the exit-watch thread can meet a connect or disconnect on the main
    // thread; interleaved, one could save the tunnel's setting or remove a fresh state file.
    mutable std::mutex mutex_;
};

}  // namespace tamrel::host
