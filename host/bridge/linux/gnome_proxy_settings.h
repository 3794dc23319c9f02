#pragma once

// GNOME's system proxy setting: the GSettings schema org.gnome.system.proxy and its children
// .http, .https, .ftp and .socks, which GNOME, GIO's proxy resolver and most desktop programs
// follow. Saved fields, one per GSettings key, named after the key:
//
//   mode            none | manual | auto
//   autoconfig_url  text
//   ignore_hosts    the list in GVariant text form, e.g. ['localhost', '127.0.0.0/8', '::1']
//   use_same_proxy  true | false
//   http_host, https_host, ftp_host, socks_host   text
//   http_port, https_port, ftp_port, socks_port   decimal
//
// A missing field or a value the schema refuses counts as the schema's default. Every
// operation makes its own GSettings objects on the calling thread, and operations take turns,
// so any thread may call.

#include <string>

#include "bridge/proxy_settings_backend.h"

extern "C" {
typedef struct _GSettingsBackend GSettingsBackend;
}

namespace tamrel::host {

class GnomeProxySettings final : public ProxySettingsBackend {
public:
    // `backend`: where the settings live (a reference is taken); nullptr means GIO's default,
    // the user's dconf database on a desktop (GSETTINGS_BACKEND may choose another).
    explicit GnomeProxySettings(GSettingsBackend* backend = nullptr);
    ~GnomeProxySettings() override;
    GnomeProxySettings(const GnomeProxySettings&) = delete;
    GnomeProxySettings& operator=(const GnomeProxySettings&) = delete;

    std::string_view SettingsName() const override;
    const ProxySettings& SavedFieldDefaults() const override;
    std::optional<ProxySettings> ReadCurrent(std::string* error) override;
    // Each schema's keys change together (one delayed apply per schema, the main schema last),
    // then the write is flushed to the store and read back to confirm it took effect.
    bool WriteSettings(const ProxySettings& settings, std::string* error) override;
    // Manual mode with only the SOCKS proxy set, local addresses bypassed, no script address.
    ProxySettings TunnelSettings(const SocksEndpoint& endpoint) const override;

private:
    GSettingsBackend* backend_;
};

}  // namespace tamrel::host
