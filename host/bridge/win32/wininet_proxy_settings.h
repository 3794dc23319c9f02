#pragma once

// The Windows proxy setting: WinINet's per-connection options of the LAN connection, which
// Windows' own programs and most others follow. Saved fields, one per option:
//
//   flags            decimal bit set: 1 direct, 2 proxy, 4 script address, 8 detect
//   proxy_server     the proxy server list, e.g. socks=127.0.0.1:10808
//   proxy_bypass     the bypass list, e.g. <local>
//   auto_config_url  the address of the configuration script
//
// WinINet takes the calls from any thread.

#include "bridge/proxy_settings_backend.h"

namespace tamrel::host {

class WinInetProxySettings final : public ProxySettingsBackend {
public:
    std::string_view SettingsName() const override;
    const ProxySettings& SavedFieldDefaults() const override;
    std::optional<ProxySettings> ReadCurrent(std::string* error) override;
    // Sets the four options, then tells WinINet the settings changed and to refresh, stopping at
    // the first call it refuses.
    bool WriteSettings(const ProxySettings& settings, std::string* error) override;
    // Direct and proxy flags, the SOCKS entry as the only server, local names bypassed, no
    // script address.
    ProxySettings TunnelSettings(const SocksEndpoint& endpoint) const override;
};

}  // namespace tamrel::host
