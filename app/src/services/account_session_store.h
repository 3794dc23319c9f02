#pragma once

// Keeps the signed-in session between runs, protected at rest.

#include <QCoro/QCoroTask>
#include <optional>

#include "models/account_session.h"
#include "services/preferences_store.h"
#include "services/session_protection/session_protector.h"

namespace tamrel {

class AccountSessionStore {
public:
    virtual ~AccountSessionStore() = default;

    // The stored session, or nothing. Never raises: a value that cannot be read is removed.
    virtual QCoro::Task<std::optional<AccountSession>> load() = 0;
    virtual QCoro::Task<> save(AccountSession session) = 0;
    virtual QCoro::Task<> clear() = 0;
};

// The session's JSON text, protected and base64-encoded, under "account_session".
class SharedPreferencesAccountSessionStore final : public AccountSessionStore {
public:
    SharedPreferencesAccountSessionStore(PreferencesStore& preferences,
                                         SessionProtector& protector);

    QCoro::Task<std::optional<AccountSession>> load() override;
    QCoro::Task<> save(AccountSession session) override;
    QCoro::Task<> clear() override;

private:
    QCoro::Task<AccountSession> decode(QString stored);

    PreferencesStore& preferences_;
    SessionProtector& protector_;
};

}  // namespace tamrel
