#pragma once

// Keeps the signed-in session between runs, protected at rest.

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "models/account_session.h"
#include "services/preferences_store.h"
#include "services/session_protection/session_protector.h"
#include "services/session_seal.h"

namespace tamrel {

// The sentence that tells the user stored state was found damaged and reset, a copy kept; to
// be translated in the context "AccountSessionStore" where it is shown.
inline constexpr const char* kDamagedStoredStateNotice =
    QT_TRANSLATE_NOOP("AccountSessionStore",
                      "Your stored settings were damaged and have been reset; a copy was kept.");

// What the start found of the stored session.
struct StoredSessionLoad {
    std::optional<AccountSession> session{};
    // Set when the user is to be told why the start is signed out: the key of the stored
    // session cannot be reached now (the session stays stored for the next start), or stored
    // state was damaged and reset (a copy kept: kDamagedStoredStateNotice).
    std::optional<QString> notice{};
};

class AccountSessionStore {
public:
    virtual ~AccountSessionStore() = default;

    // The stored session, or nothing, and what to tell the user about it. Never raises. A value
    // that can never be read is removed, a copy of the stored file kept; one whose key cannot be
    // reached now is left as it is.
    virtual QCoro::Task<StoredSessionLoad> load() = 0;
    virtual QCoro::Task<> save(AccountSession session) = 0;
    // Removes the stored session. When the preferences cannot be written (a full disk), what
    // stays of it is left unreadable for good; raises only when a session that could still be
    // read stays stored.
    virtual QCoro::Task<> clear() = 0;
};

// The session's JSON text, sealed (session_seal.h), protected and base64-encoded, under
// "account_session". A session stored before sessions were sealed still loads, and the next
// save seals it; one sealed under a key that is gone is removed without a word: it was signed
// out.
class SharedPreferencesAccountSessionStore final : public AccountSessionStore {
public:
    // `sealPath`: the file of the session's key, "session.seal" in the host data folder.
    SharedPreferencesAccountSessionStore(PreferencesStore& preferences, SessionProtector& protector,
                                         QString sealPath);

    QCoro::Task<StoredSessionLoad> load() override;
    QCoro::Task<> save(AccountSession session) override;
    QCoro::Task<> clear() override;

private:
    QCoro::Task<AccountSession> decode(QString stored);

    PreferencesStore& preferences_;
    SessionProtector& protector_;
    SessionSeal seal_;
    // Whether the value stored is one from before sessions were sealed, as the last load found:
    // removing the seal does not make such a value unreadable.
    bool unsealedValueStored_ = false;
};

}  // namespace tamrel
