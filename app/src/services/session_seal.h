#pragma once

// The key of the signed-in session, in a file of its own ("session.seal" in the host data
// folder, owner-only). The session store seals the session under it before the platform's
// protection, so once the file is gone the stored session can never be read again, whatever
// copy of the preferences file holds it. Removing a file needs no disk space: a sign-out on a
// full disk still leaves no usable session behind. The next session sealed makes a new key.
//
// One worker thread does all the file and cipher work, in the order asked, so two saves never
// make two keys.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QThreadPool>
#include <optional>

#include "foundation/errors.h"

namespace tamrel {

// The bytes were sealed under a key that is gone: the session was signed out (or its key file
// removed), and it can never be read again.
class SessionSealGone : public StateException {
public:
    using StateException::StateException;
};

class SessionSeal {
public:
    explicit SessionSeal(QString path);
    ~SessionSeal();
    SessionSeal(const SessionSeal&) = delete;
    SessionSeal& operator=(const SessionSeal&) = delete;

    // Whether `plaintext`, as the platform's protection gave it back, is sealed; a session stored
    // before sessions were sealed is its JSON text.
    static bool isSealed(const QByteArray& plaintext);

    // Seals under the key, made first when there is none.
    QCoro::Task<QByteArray> seal(QByteArray sessionText);
    // Raises SessionSealGone when the key is gone or is not the one the bytes were sealed under,
    // KeySourceUnavailable when the key file is there but cannot be read now.
    QCoro::Task<QByteArray> unseal(QByteArray sealed);
    // Removes the key file; nothing there is no failure. Raises StateException when it stays.
    QCoro::Task<> remove();

private:
    // On the worker: the stored key, or nothing when there is none (a file of the wrong size
    // counts as none).
    std::optional<QByteArray> storedKey();

    QString path_;
    QThreadPool worker_;
    // The key while it is known; only the worker touches it.
    std::optional<QByteArray> key_;
};

}  // namespace tamrel
