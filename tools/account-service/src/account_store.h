#pragma once

// Accounts and sessions in SQLite. Passwords are kept as argon2id hashes and bearer tokens as
// SHA-256 digests; the store never sees either in the clear.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite_database.h"

namespace tamrel::account_service {

struct AccountRecord {
    std::int64_t id = 0;
    std::string email;
    std::string role;
    bool isActive = false;
    std::string vlessUuid;
    std::int64_t createdAtMs = 0;
};

struct NewAccount {
    std::string email;
    std::string passwordHash;
    std::string role;
    std::string vlessUuid;
    std::int64_t createdAtMs = 0;
};

struct SessionRecord {
    std::int64_t userId = 0;
    std::int64_t expiresAtMs = 0;
};

// Another account already uses the e-mail address (compared without regard to ASCII case).
class EmailTaken : public std::runtime_error {
public:
    EmailTaken() : std::runtime_error("an account with this e-mail address exists") {}
};

class AccountStore {
public:
    // Opens or creates the database file and its tables.
    explicit AccountStore(const std::filesystem::path& databaseFile);

    // Raises EmailTaken.
    AccountRecord createAccount(const NewAccount& account);
    std::optional<AccountRecord> findById(std::int64_t id);
    std::optional<AccountRecord> findByEmail(std::string_view email);
    std::optional<std::string> passwordHash(std::int64_t id);
    // In the order of creation.
    std::vector<AccountRecord> listAccounts();
    // False when there is no such account.
    bool setActive(std::int64_t id, bool isActive);
    bool setPasswordHash(std::int64_t id, std::string_view hash);

    void addSession(std::string_view tokenDigest, std::int64_t userId, std::int64_t createdAtMs,
                    std::int64_t expiresAtMs);
    std::optional<SessionRecord> findSession(std::string_view tokenDigest);
    void deleteSession(std::string_view tokenDigest);
    // Every session of the account, except the one given (the caller's own, when it stays).
    void deleteSessionsOf(std::int64_t userId, std::string_view keepTokenDigest = {});
    void deleteSessionsExpiredBy(std::int64_t nowMs);

private:
    Database database_;
};

}  // namespace tamrel::account_service
