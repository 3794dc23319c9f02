#include "bridge/system_proxy.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "bridge/proxy_state_file.h"
#include "foundation/private_file.h"

namespace tamrel::host {
namespace {

constexpr const char* kStateFileName = "system-proxy-state.txt";

void report(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

}  // namespace

SystemProxy::SystemProxy(std::unique_ptr<ProxySettingsBackend> backend,
                         std::filesystem::path stateFolder)
    : backend_(std::move(backend)), stateFolder_(std::move(stateFolder)) {}

std::optional<std::filesystem::path> SystemProxy::StateFilePath() const {
    if (stateFolder_.empty()) {
        return std::nullopt;
    }
    return stateFolder_ / kStateFileName;
}

bool SystemProxy::HoldsSavedSetting() const {
    const std::optional<std::filesystem::path> stateFile = StateFilePath();
    std::error_code error;
    return stateFile && std::filesystem::exists(*stateFile, error);
}

bool SystemProxy::ApplySocksProxy(const SocksEndpoint& endpoint, std::string* error) {
    const std::lock_guard lock(mutex_);
    ProxySettings saved;
    switch (readSaved(saved, error)) {
        case Saved::Unreadable:
            // Replacing a file we cannot read could lose the user's only saved setting.
            return false;
        case Saved::Present:
            // An earlier restore failed: the file holds the user's setting, while what is in
            // force may be the tunnel's.
            break;
        case Saved::Absent: {
            std::optional<ProxySettings> current = backend_->ReadCurrent(error);
            if (!current || !persist(*current, error)) {
                return false;
            }
            break;
        }
    }
    if (!backend_->WriteSettings(backend_->TunnelSettings(endpoint), error)) {
        restore(nullptr);
        return false;
    }
    return true;
}

bool SystemProxy::Persist(const ProxySettings& settings, std::string* error) {
    const std::lock_guard lock(mutex_);
    return persist(settings, error);
}

std::optional<ProxySettings> SystemProxy::ReadPersisted(std::string* error) const {
    const std::lock_guard lock(mutex_);
    ProxySettings settings;
    if (readSaved(settings, error) != Saved::Present) {
        return std::nullopt;
    }
    return settings;
}

bool SystemProxy::RestorePersisted(std::string* error) {
    const std::lock_guard lock(mutex_);
    return restore(error);
}

bool SystemProxy::persist(const ProxySettings& settings, std::string* error) {
    const std::string failure =
        "Unable to persist " + std::string(backend_->SettingsName()) + " proxy settings.";
    const std::optional<std::filesystem::path> path = StateFilePath();
    const std::optional<std::string> text = FormatProxyState(settings);
    if (!path || !text || !ensurePrivateFolder(stateFolder_, nullptr) ||
        !writePrivateFileAtomically(*path, *text, nullptr)) {
        report(error, failure);
        return false;
    }
    return true;
}

SystemProxy::Saved SystemProxy::readSaved(ProxySettings& settings, std::string* error) const {
    const std::optional<std::filesystem::path> path = StateFilePath();
    if (!path) {
        return Saved::Absent;
    }
    const std::string failure =
        "Unable to read persisted " + std::string(backend_->SettingsName()) + " proxy settings.";
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(*path, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        return Saved::Absent;
    }
    if (code) {
        // Whether a saved setting is there is unknown, which must not pass for "none".
        report(error, failure);
        return Saved::Unreadable;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return Saved::Absent;
    }
    std::ifstream file(*path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) {
        report(error, failure);
        return Saved::Unreadable;
    }
    settings = ParseProxyState(text, backend_->SavedFieldDefaults());
    return Saved::Present;
}

bool SystemProxy::restore(std::string* error) {
    ProxySettings saved;
    if (readSaved(saved, error) != Saved::Present) {
        return false;
    }
    if (!backend_->WriteSettings(saved, error)) {
        return false;
    }
    std::error_code code;
    std::filesystem::remove(*StateFilePath(), code);
    if (code) {
        // The setting is back, but a file left behind would be restored again later.
        report(error, "Unable to remove persisted " + std::string(backend_->SettingsName()) +
                          " proxy settings.");
        return false;
    }
    return true;
}

}  // namespace tamrel::host
