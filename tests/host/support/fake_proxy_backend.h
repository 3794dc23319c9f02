#pragma once

// A proxy-settings backend in memory, for tests of the code above the platform seam.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "bridge/proxy_settings_backend.h"

namespace tamrel::host::testing {

// What a fake platform holds and does; the test keeps it while SystemProxy owns the backend.
struct FakePlatform {
    ProxySettings current = {{"flags", "5"}, {"proxy_server", "http=user:8080"}};
    bool readRefused = false;
    // Refuses a write after taking in its first field, as a platform may fail half-way.
    std::function<bool(const ProxySettings&)> refuseWrite = [](const ProxySettings&) {
        return false;
    };
    int writes = 0;
    // When the last write that took effect was made.
    std::chrono::steady_clock::time_point lastWriteAt{};
};

class FakeBackend final : public ProxySettingsBackend {
public:
    explicit FakeBackend(FakePlatform& platform) : platform_(platform) {}

    std::string_view SettingsName() const override { return "Fake"; }
    const ProxySettings& SavedFieldDefaults() const override {
        static const ProxySettings defaults = {{"flags", "1"}, {"proxy_server", ""}};
        return defaults;
    }
    std::optional<ProxySettings> ReadCurrent(std::string* error) override {
        if (platform_.readRefused) {
            if (error != nullptr) {
                *error = "read refused";
            }
            return std::nullopt;
        }
        return platform_.current;
    }
    bool WriteSettings(const ProxySettings& settings, std::string* error) override {
        ++platform_.writes;
        if (platform_.refuseWrite(settings)) {
            platform_.current.front() = settings.front();
            if (error != nullptr) {
                *error = "write refused";
            }
            return false;
        }
        platform_.current = settings;
        platform_.lastWriteAt = std::chrono::steady_clock::now();
        return true;
    }
    ProxySettings TunnelSettings(const SocksEndpoint& endpoint) const override {
        return {{"flags", "3"}, {"proxy_server", "socks=" + endpoint.text()}};
    }

private:
    FakePlatform& platform_;
};

}  // namespace tamrel::host::testing
