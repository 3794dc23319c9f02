#pragma once

// Protection at rest of the stored session (it carries the bearer token): the bytes are
// encrypted for the current user before they reach the preferences file.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

#include "foundation/errors.h"

namespace tamrel {

// The place that keeps the session key cannot be reached now (no Secret Service on the session
// bus, a locked keyring, no answer in time, an unreadable key file): what it protects may still
// be fine, so it is kept for a later try. The message is one sentence that says why.
class KeySourceUnavailable : public StateException {
public:
    using StateException::StateException;
};

class SessionProtector {
public:
    virtual ~SessionProtector() = default;

    virtual QCoro::Task<QByteArray> protect(QByteArray plaintext) = 0;
    // Raises when the bytes cannot be unprotected (other user, other key, altered bytes);
    // KeySourceUnavailable when their key cannot be reached now.
    virtual QCoro::Task<QByteArray> unprotect(QByteArray protectedBytes) = 0;
};

// The protector for this platform: DPAPI on Windows; on Linux the Secret Service with a key
// file in `dataFolder` as the fallback.
std::unique_ptr<SessionProtector> createPlatformSessionProtector(const QString& dataFolder);

}  // namespace tamrel
