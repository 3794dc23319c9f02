#include <windows.h>

#include <system_error>
#include <utility>

#include "services/session_autostart/session_autostart.h"

namespace tamrel {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Tamrel";

std::string systemText(LSTATUS status) {
    return std::system_category().message(static_cast<int>(status));
}

class RunKeyValue final : public SessionAutostart {
public:
    explicit RunKeyValue(std::filesystem::path program) : program_(std::move(program)) {}

    bool isRegistered() const override {
        return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS;
    }

    bool registerProgram(std::string* error) override {
        // A path never holds a quotation mark on Windows, so quoting it is enough.
        const std::wstring command = L"\"" + program_.native() + L"\" " +
                                     std::wstring(kMinimizedOption.begin(), kMinimizedOption.end());
        HKEY key = nullptr;
        LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                           nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS) {
            status = ::RegSetValueExW(key, kValueName, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(command.c_str()),
                                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS && error != nullptr)
            *error = systemText(status);
        return status == ERROR_SUCCESS;
    }

    bool unregister(std::string* error) override {
        const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
        const bool gone = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ||
                          status == ERROR_PATH_NOT_FOUND;
        if (!gone && error != nullptr)
            *error = systemText(status);
        return gone;
    }

private:
    std::filesystem::path program_;
};

}  // namespace

std::unique_ptr<SessionAutostart> createPlatformSessionAutostart(std::filesystem::path program) {
    return std::make_unique<RunKeyValue>(std::move(program));
}

}  // namespace tamrel
