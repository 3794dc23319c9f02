// The proxy state file: whatever the file holds, reading it must never crash; a text it reads
// as a setting must be writable again and read back the same, so a restore never meets a setting
// it cannot save.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/linux/gnome_proxy_settings.h"
#include "bridge/proxy_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tamrel::host::GnomeProxySettings gnome;
    const tamrel::host::ProxySettings& defaults = gnome.SavedFieldDefaults();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<tamrel::host::ProxySettings> first =
        tamrel::host::ParseProxyState(text, defaults);
    if (first) {
        const std::optional<std::string> written = tamrel::host::FormatProxyState(*first);
        if (!written || tamrel::host::ParseProxyState(*written, defaults) != first) {
            __builtin_trap();
        }
    }
    tamrel::host::ReadLenientInteger(text);
    return 0;
}
