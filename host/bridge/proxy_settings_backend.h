#pragma once

// The seam between the shared system proxy switch (SystemProxy) and one platform's proxy
// setting: GNOME's GSettings on Linux, WinINet's per-connection options on Windows.
//
// A setting crosses the seam as named text fields, one per value the platform saves (Windows:
// flags, proxy_server, proxy_bypass, auto_config_url; GNOME: mode, autoconfig_url, ...). Each
// platform turns its own values into single-line texts and back, so the shared state file can
// hold any platform's setting and give it back exactly.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/socks_endpoint.h"

namespace tamrel::host {

// One saved value under its state-file key. Both are UTF-8; neither holds a line feed.
struct ProxyField {
    std::string key;
    std::string value;
    bool operator==(const ProxyField&) const = default;
};

// A whole proxy setting in the platform's own terms.
using ProxySettings = std::vector<ProxyField>;

// The value under `key`, or nullptr.
const std::string* FindProxyField(const ProxySettings& settings, std::string_view key);

// One platform's proxy setting. SystemProxy calls one operation at a time, but not always from
// the same thread (a restore can run on the exit-watch thread), so implementations must not be
// bound to the thread that created them.
class ProxySettingsBackend {
public:
    virtual ~ProxySettingsBackend() = default;

    // The setting's name in error sentences: "Windows", "GNOME".
    virtual std::string_view SettingsName() const = 0;

    // Every field the platform saves, in state-file order, each with the value a state file
    // without its line restores.
    virtual const ProxySettings& SavedFieldDefaults() const = 0;

    // The setting now in force, every field of SavedFieldDefaults() in that order.
    virtual std::optional<ProxySettings> ReadCurrent(std::string* error) = 0;

    // Puts `settings` in force as one change and makes it durable. A missing field, or a value
    // the platform cannot take, counts as that field's default.
    virtual bool WriteSettings(const ProxySettings& settings, std::string* error) = 0;

    // The setting that sends the system's traffic to the tunnel's SOCKS entry.
    virtual ProxySettings TunnelSettings(const SocksEndpoint& endpoint) const = 0;
};

// This platform's backend.
std::unique_ptr<ProxySettingsBackend> CreatePlatformProxySettingsBackend();

}  // namespace tamrel::host
