#include "bridge/system_proxy.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "bridge/bridge_texts.h"
#include "bridge/path_text.h"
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

// "20260301-120000" for the time in UTC, as in the names of damaged files.
std::string TimeStamp(std::chrono::system_clock::time_point now) {
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(std::chrono::floor<std::chrono::seconds>(now - day));
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Keeps `text`, the damaged file's content, as an owner-only copy beside it and removes the
// file. The copy's path; nothing when either step failed, and then the file stays as it was.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string_view text) {
    const std::string stem =
        path.filename().string() + ".damaged-" + TimeStamp(std::chrono::system_clock::now());
    std::filesystem::path aside = path.parent_path() / stem;
    std::error_code code;
    for (int n = 2; std::filesystem::exists(aside, code); ++n) {
        aside = path.parent_path() / (stem + "-" + std::to_string(n));
    }
    if (!writePrivateFileAtomically(aside, text, nullptr)) {
        return std::nullopt;
    }
    if (!std::filesystem::remove(path, code) || code) {
        std::filesystem::remove(aside, code);
        return std::nullopt;
    }
    return aside;
}

}  // namespace

SystemProxy::SystemProxy(std::unique_ptr<ProxySettingsBackend> backend,
                         std::filesystem::path stateFolder, DamageReport reportDamage)
    : backend_(std::move(backend)),
      stateFolder_(std::move(stateFolder)),
      reportDamage_(std::move(reportDamage)) {}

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

std::optional<ProxySettings> SystemProxy::ReadPersisted(std::string* error) {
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
    //: %1 is the system whose setting it is: GNOME or Windows.
    const std::string failure =
        FillPlaceholders(translate("SystemProxy", "Unable to persist %1 proxy settings."),
                         {backend_->SettingsName()});
    const std::optional<std::filesystem::path> path = StateFilePath();
    const std::optional<std::string> text = FormatProxyState(settings);
    if (!path || !text || !ensurePrivateFolder(stateFolder_, nullptr) ||
        !writePrivateFileAtomically(*path, *text, nullptr)) {
        report(error, failure);
        return false;
    }
    return true;
}

SystemProxy::Saved SystemProxy::readSaved(ProxySettings& settings, std::string* error) {
    const std::optional<std::filesystem::path> path = StateFilePath();
    if (!path) {
        return Saved::Absent;
    }
    //: %1 is the system whose setting it is: GNOME or Windows.
    const std::string failure =
        FillPlaceholders(translate("SystemProxy", "Unable to read persisted %1 proxy settings."),
                         {backend_->SettingsName()});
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
    std::optional<ProxySettings> parsed = ParseProxyState(text, backend_->SavedFieldDefaults());
    if (parsed) {
        settings = std::move(*parsed);
        return Saved::Present;
    }
    // Windows removes no file that is still open.
    file.close();
    // Restoring defaults from it would wipe the user's own setting. Kept aside, the file no
    // longer blocks the next connect, and nothing of it is lost.
    const std::optional<std::filesystem::path> aside = SetAside(*path, text);
    if (!aside) {
        report(error, failure);
        return Saved::Unreadable;
    }
    if (reportDamage_) {
        reportDamage_("The saved " + std::string(backend_->SettingsName()) +
                      " proxy setting in \"" + PathText(*path) +
                      "\" could not be read, so your proxy setting was left as it is; the file "
                      "was kept as \"" +
                      PathText(*aside) + "\".");
    }
    return Saved::Absent;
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
        //: %1 is the system whose setting it is: GNOME or Windows.
        report(error, FillPlaceholders(
                          translate("SystemProxy", "Unable to remove persisted %1 proxy settings."),
                          {backend_->SettingsName()}));
        return false;
    }
    return true;
}

}  // namespace tamrel::host
