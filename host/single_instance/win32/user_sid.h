#pragma once

// The user a Windows process runs as: the SID in its token.

#include <windows.h>

#include <vector>

namespace tamrel::host {

// The token's user SID, as the bytes TOKEN_USER holds it (cast to PSID to use it); empty when
// the token cannot be read, and then GetLastError says why.
std::vector<unsigned char> ProcessUserSid(HANDLE process);

}  // namespace tamrel::host
