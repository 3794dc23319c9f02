#include "bridge/win32/wininet_proxy_settings.h"

#include <windows.h>
// After windows.h, which it needs.
#include <wininet.h>

#include <array>
#include <memory>

#include "bridge/bridge_texts.h"
#include "bridge/lenient_integer.h"
#include "bridge/win32/windows_text.h"

namespace tamrel::host {
namespace {

constexpr std::array<DWORD, 4> kOptions = {INTERNET_PER_CONN_FLAGS, INTERNET_PER_CONN_PROXY_SERVER,
                                           INTERNET_PER_CONN_PROXY_BYPASS,
                                           INTERNET_PER_CONN_AUTOCONFIG_URL};
constexpr std::array<const char*, 4> kFields = {"flags", "proxy_server", "proxy_bypass",
                                                "auto_config_url"};

struct GlobalText {
    void operator()(wchar_t* text) const { ::GlobalFree(text); }
};
using GlobalTextPtr = std::unique_ptr<wchar_t, GlobalText>;

// The list for the LAN connection (no connection name) over `options`.
INTERNET_PER_CONN_OPTION_LISTW OptionList(std::array<INTERNET_PER_CONN_OPTIONW, 4>& options) {
    for (std::size_t index = 0; index < options.size(); ++index) {
        options[index].dwOption = kOptions[index];
    }
    INTERNET_PER_CONN_OPTION_LISTW list{};
    list.dwSize = sizeof list;
    list.pszConnection = nullptr;
    list.dwOptionCount = static_cast<DWORD>(options.size());
    list.pOptions = options.data();
    return list;
}

std::string Field(const ProxySettings& settings, std::size_t index) {
    const std::string* value = FindProxyField(settings, kFields[index]);
    return value != nullptr ? *value : std::string();
}

// `sentence` with the system's text for `code` as its %1.
void SetError(std::string* error, const std::string& sentence, DWORD code) {
    if (error != nullptr) {
        *error = FillPlaceholders(sentence, {WindowsErrorText(code)});
    }
}

}  // namespace

std::string_view WinInetProxySettings::SettingsName() const {
    return "Windows";
}

const ProxySettings& WinInetProxySettings::SavedFieldDefaults() const {
    static const ProxySettings defaults = {
        {"flags", "1"}, {"proxy_server", ""}, {"proxy_bypass", ""}, {"auto_config_url", ""}};
    return defaults;
}

std::optional<ProxySettings> WinInetProxySettings::ReadCurrent(std::string* error) {
    std::array<INTERNET_PER_CONN_OPTIONW, 4> options{};
    INTERNET_PER_CONN_OPTION_LISTW list = OptionList(options);
    DWORD size = sizeof list;
    if (!::InternetQueryOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, &size)) {
        SetError(error,
                 translate("WinInetProxySettings", "Unable to read Windows proxy settings. %1"),
                 ::GetLastError());
        return std::nullopt;
    }
    ProxySettings settings = {{kFields[0], std::to_string(options[0].Value.dwValue)}};
    for (std::size_t index = 1; index < options.size(); ++index) {
        const GlobalTextPtr text(options[index].Value.pszValue);
        settings.push_back({kFields[index], WideToUtf8(text.get())});
    }
    return settings;
}

bool WinInetProxySettings::WriteSettings(const ProxySettings& settings, std::string* error) {
    // Taken as the C runtime would: modulo 2^32, so a saved -1 comes back as all bits.
    const auto flags = static_cast<DWORD>(
        static_cast<std::uint64_t>(ReadLenientInteger(Field(settings, 0))) & 0xFFFFFFFFu);
    std::array<std::wstring, 4> texts;
    std::array<INTERNET_PER_CONN_OPTIONW, 4> options{};
    INTERNET_PER_CONN_OPTION_LISTW list = OptionList(options);
    options[0].Value.dwValue = flags;
    for (std::size_t index = 1; index < options.size(); ++index) {
        // An empty text is passed as an empty string, never as a missing one.
        texts[index] = Utf8ToWide(Field(settings, index));
        options[index].Value.pszValue = texts[index].data();
    }
    const bool written =
        ::InternetSetOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list) &&
        ::InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0) &&
        ::InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    if (!written) {
        SetError(error,
                 translate("WinInetProxySettings", "Unable to update Windows proxy settings. %1"),
                 ::GetLastError());
    }
    return written;
}

ProxySettings WinInetProxySettings::TunnelSettings(const SocksEndpoint& endpoint) const {
    return {{"flags", std::to_string(PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY)},
            {"proxy_server", "socks=" + endpoint.text()},
            {"proxy_bypass", "<local>"},
            {"auto_config_url", ""}};
}

std::unique_ptr<ProxySettingsBackend> CreatePlatformProxySettingsBackend() {
    return std::make_unique<WinInetProxySettings>();
}

}  // namespace tamrel::host
