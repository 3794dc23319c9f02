#include "services/session_protection/win32/dpapi_protection.h"

#include <windows.h>
// After windows.h, which it needs.
#include <dpapi.h>

#include <climits>

namespace tamrel::win32 {
namespace {

// Tells the blob apart from other programs' DPAPI blobs of the same user.
constexpr wchar_t kDescription[] = L"Tamrel session";

void SetError(std::string* error, DWORD code) {
    if (error != nullptr) {
        *error = "Windows data protection failed (error " + std::to_string(code) + ").";
    }
}

using Transform = BOOL(WINAPI*)(DATA_BLOB*, DATA_BLOB*);

std::optional<Bytes> Run(const Bytes& input, std::string* error, Transform transform) {
    if (input.size() > static_cast<std::size_t>(ULONG_MAX)) {
        SetError(error, ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // The API takes a non-const pointer but does not write through it.
    DATA_BLOB in{static_cast<DWORD>(input.size()), const_cast<BYTE*>(input.data())};
    DATA_BLOB out{};
    if (!transform(&in, &out)) {
        SetError(error, ::GetLastError());
        return std::nullopt;
    }
    Bytes result(out.pbData, out.pbData + out.cbData);
    // The session token was in there: wipe before handing the buffer back.
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return result;
}

}  // namespace

std::optional<Bytes> DpapiProtect(const Bytes& plaintext, std::string* error) {
    return Run(plaintext, error, [](DATA_BLOB* in, DATA_BLOB* out) {
        // No UI: the host never prompts; a refusal is an error like any other.
        return ::CryptProtectData(in, kDescription, nullptr, nullptr, nullptr,
                                  CRYPTPROTECT_UI_FORBIDDEN, out);
    });
}

std::optional<Bytes> DpapiUnprotect(const Bytes& blob, std::string* error) {
    return Run(blob, error, [](DATA_BLOB* in, DATA_BLOB* out) {
        return ::CryptUnprotectData(in, nullptr, nullptr, nullptr, nullptr,
                                    CRYPTPROTECT_UI_FORBIDDEN, out);
    });
}

}  // namespace tamrel::win32
