#pragma once

// A proxy-settings backend in memory, for tests of the code above the platform seam.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/proxy_settings_backend.h"

namespace tamrel::host::testing {

// Taken by the backend around every read and write, and by a test reading the platform while a
// bridge thread or an exit watch may write it. One for every fake platform, so these stay plain
// values a test can reset by assignment.
inline std::mutex& FakePlatformLock() {
    static std::mutex lock;
    return lock;
}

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

    // Copies taken under the lock, for reading while another thread may write.
    ProxySettings Current() const {
        const std::lock_guard<std::mutex> guard(FakePlatformLock());
        return current;
    }
    int Writes() const {
        const std::lock_guard<std::mutex> guard(FakePlatformLock());
        return writes;
    }
    std::chrono::steady_clock::time_point LastWriteAt() const {
        const std::lock_guard<std::mutex> guard(FakePlatformLock());
        return lastWriteAt;
    }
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
        const std::lock_guard<std::mutex> guard(FakePlatformLock());
        if (platform_.readRefused) {
            if (error != nullptr) {
                *error = "read refused";
            }
            return std::nullopt;
        }
        return platform_.current;
    }
    bool WriteSettings(const ProxySettings& settings, std::string* error) override {
        const std::lock_guard<std::mutex> guard(FakePlatformLock());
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
