#pragma once

// The session protector of the Windows build: DPAPI for the current user, no key of our own to
// keep. Compiled only for Windows.

#include "services/session_protection/session_protector.h"

namespace tamrel {

class DpapiSessionProtector final : public SessionProtector {
public:
    QCoro::Task<QByteArray> protect(QByteArray plaintext) override;
    // Raises FormatException for a blob of another user or machine, or altered bytes.
    QCoro::Task<QByteArray> unprotect(QByteArray protectedBytes) override;
};

}  // namespace tamrel
