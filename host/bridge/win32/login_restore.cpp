/*
 * Keeps one value under the current user's RunOnce key that starts a given program with
 * kRestoreProxyOption at the next login. Register writes the value and Unregister deletes it, both
 * finding it by the same fixed key and name, so neither needs state from the other. RunningProgram
 * gives the current executable's path, in a form that can be registered.
 */
#include "bridge/login_restore.h"

#include <windows.h>

#include <utility>

#include "bridge/win32/windows_text.h"

namespace tamrel::host {
namespace {

// Windows deletes a RunOnce value before running its command, so a registration serves one login
// at most.
constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The name is fixed, so registering again replaces the earlier command instead of adding a second.
constexpr wchar_t kValueName[] = L"TamrelRestoreProxy";

class RunOnceValue final : public LoginRestore {
public:
    explicit RunOnceValue(std::filesystem::path program) : program_(std::move(program)) {}

    bool Register(std::string* error) override {
        // A path never holds a quotation mark on Windows, so quoting it is enough.
        const std::wstring command =
            L"\"" + program_.native() + L"\" " +
            std::wstring(kRestoreProxyOption.begin(), kRestoreProxyOption.end());
        HKEY key = nullptr;
        LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunOnceKey, 0, nullptr, 0,
                                           KEY_SET_VALUE, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS) {
            // The size is in bytes and includes the terminating zero: a command of 10 characters
            // is passed as 22.
            status = ::RegSetValueExW(key, kValueName, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(command.c_str()),
                                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
        // Holds the failure of whichever call failed, opening the key or setting the value.
        if (status != ERROR_SUCCESS) {
            if (error != nullptr) {
                *error = WindowsErrorText(static_cast<std::uint32_t>(status));
            }
            return false;
        }
        return true;
    }

    // The result is ignored; with no value registered the call changes nothing.
    void Unregister() override { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, kValueName); }

private:
    std::filesystem::path program_;
};

}  // namespace

std::unique_ptr<LoginRestore> CreatePlatformLoginRestore(std::filesystem::path program) {
    return std::make_unique<RunOnceValue>(std::move(program));
}

std::optional<std::filesystem::path> RunningProgram() {
    std::wstring path(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the buffer size, 32768, comes back, so that length means
    // failure just as 0 does.
    if (length == 0 || length >= path.size()) {
        return std::nullopt;
    }
    path.resize(length);
    return std::filesystem::path(path);
}

}  // namespace tamrel::host
