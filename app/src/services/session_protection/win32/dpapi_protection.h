#pragma once

// The Windows data protection service (DPAPI) for the stored session: the bytes are bound to
// the current user's logon credentials, never shown to other users or machines. Plain C++, so
// the protector class and its tests share it without Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrel::win32 {

using Bytes = std::vector<std::uint8_t>;

// The protected bytes; nothing (and the system's text in `error`) when the service refuses.
std::optional<Bytes> DpapiProtect(const Bytes& plaintext, std::string* error);
// The original bytes; nothing when the blob is not the current user's or was altered.
std::optional<Bytes> DpapiUnprotect(const Bytes& blob, std::string* error);

}  // namespace tamrel::win32
