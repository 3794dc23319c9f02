/*
 * Keeps accounts and sessions in two SQLite tables behind one database handle. The constructor
 * creates the schema, so every other method can rely on the tables being there. Each method
 * prepares its own statement and binds values as parameters; account lookups share one column list
 * and one row reader. Nothing here compares the clock or the active flag: an expired session or a
 * disabled account is returned like any other, and the caller decides.
 */
#include "account_store.h"

namespace tamrel::account_service {
namespace {

// Runs at every opening, so IF NOT EXISTS keeps existing data; it also means that changing a
// column here does not alter a table that already exists. NOCASE on email applies to both the
// UNIQUE rule and the lookups: "Ann@x" and "ann@X" are the same account.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    role TEXT NOT NULL,
    is_active INTEGER NOT NULL DEFAULT 1,
    vless_uuid TEXT NOT NULL UNIQUE,
    created_at_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_sha256 TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_at_ms INTEGER NOT NULL,
    expires_at_ms INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions(account_id);
)sql";

// The order is a contract with readAccount, which reads by position: 0 is id, 5 is created_at_ms.
// The password hash is left out, so an AccountRecord does not carry it; passwordHash() fetches it
// separately.
constexpr const char* kAccountColumns = "id, email, role, is_active, vless_uuid, created_at_ms";

AccountRecord readAccount(const Statement& row) {
    AccountRecord account;
    account.id = row.integer(0);
    account.email = row.text(1);
    account.role = row.text(2);
    account.isActive = row.integer(3) != 0;
    account.vlessUuid = row.text(4);
    account.createdAtMs = row.integer(5);
    return account;
}

}  // namespace

AccountStore::AccountStore(const std::filesystem::path& databaseFile) : database_(databaseFile) {
    database_.execute(kSchema);
}

AccountRecord AccountStore::createAccount(const NewAccount& account) {
    try {
        database_
            .prepare(
                "INSERT INTO accounts (email, password_hash, role, is_active, vless_uuid, "
                "created_at_ms) VALUES (?, ?, ?, 1, ?, ?)")
            .bind(1, account.email)
            .bind(2, account.passwordHash)
            .bind(3, account.role)
            .bind(4, account.vlessUuid)
            .bind(5, account.createdAtMs)
            .run();
    } catch (const DatabaseError& error) {
        // The vless_uuid column is UNIQUE too, so a constraint violation alone does not prove that
        // the address is taken. Only when the address is really found does the error become
        // EmailTaken; otherwise the database error goes on unchanged.
        if (error.isConstraintViolation() && findByEmail(account.email)) {
            throw EmailTaken();
        }
        throw;
    }
    // Reads the row back to get the id that SQLite assigned. value() throws if the row has gone in
    // the meantime.
    return findByEmail(account.email).value();
}

std::optional<AccountRecord> AccountStore::findById(std::int64_t id) {
    Statement query =
        database_.prepare(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) {
        return std::nullopt;
    }
    return readAccount(query);
}

std::optional<AccountRecord> AccountStore::findByEmail(std::string_view email) {
    Statement query = database_.prepare(std::string("SELECT ") + kAccountColumns +
                                        " FROM accounts WHERE email = ?");
    query.bind(1, email);
    if (!query.step()) {
        return std::nullopt;
    }
    return readAccount(query);
}

std::optional<std::string> AccountStore::passwordHash(std::int64_t id) {
    Statement query = database_.prepare("SELECT password_hash FROM accounts WHERE id = ?");
    query.bind(1, id);
    if (!query.step()) {
        return std::nullopt;
    }
    return query.text(0);
}

std::vector<AccountRecord> AccountStore::listAccounts() {
    Statement query =
        database_.prepare(std::string("SELECT ") + kAccountColumns + " FROM accounts ORDER BY id");
    std::vector<AccountRecord> accounts;
    while (query.step()) {
        accounts.push_back(readAccount(query));
    }
    return accounts;
}

bool AccountStore::setActive(std::int64_t id, bool isActive) {
    database_.prepare("UPDATE accounts SET is_active = ? WHERE id = ?")
        .bind(1, std::int64_t{isActive ? 1 : 0})
        .bind(2, id)
        .run();
    // SQLite counts the rows matched by the WHERE clause, even if the value stays the same, so
    // disabling an already disabled account still returns true.
    return database_.changes() > 0;
}

// Replaces the hash only. Existing sessions stay valid until deleteSessionsOf or a similar call
// removes them.
bool AccountStore::setPasswordHash(std::int64_t id, std::string_view hash) {
    database_.prepare("UPDATE accounts SET password_hash = ? WHERE id = ?")
        .bind(1, hash)
        .bind(2, id)
        .run();
    return database_.changes() > 0;
}

void AccountStore::addSession(std::string_view tokenDigest, std::int64_t userId,
                              std::int64_t createdAtMs, std::int64_t expiresAtMs) {
    database_
        .prepare(
            "INSERT INTO sessions (token_sha256, account_id, created_at_ms, expires_at_ms) "
            "VALUES (?, ?, ?, ?)")
        .bind(1, tokenDigest)
        .bind(2, userId)
        .bind(3, createdAtMs)
        .bind(4, expiresAtMs)
        .run();
}

std::optional<SessionRecord> AccountStore::findSession(std::string_view tokenDigest) {
    Statement query =
        database_.prepare("SELECT account_id, expires_at_ms FROM sessions WHERE token_sha256 = ?");
    query.bind(1, tokenDigest);
    if (!query.step()) {
        return std::nullopt;
    }
    // Fields are filled by position: account_id goes to userId, expires_at_ms to expiresAtMs.
    // Swapping the columns in the query would still compile.
    return SessionRecord{query.integer(0), query.integer(1)};
}

void AccountStore::deleteSession(std::string_view tokenDigest) {
    database_.prepare("DELETE FROM sessions WHERE token_sha256 = ?").bind(1, tokenDigest).run();
}

void AccountStore::deleteSessionsOf(std::int64_t userId, std::string_view keepTokenDigest) {
    database_.prepare("DELETE FROM sessions WHERE account_id = ? AND token_sha256 <> ?")
        .bind(1, userId)
        .bind(2, keepTokenDigest)
        .run();
}

// The bound is inclusive: with nowMs 5000, a session expiring at 5000 is deleted and one expiring
// at 5001 stays.
void AccountStore::deleteSessionsExpiredBy(std::int64_t nowMs) {
    database_.prepare("DELETE FROM sessions WHERE expires_at_ms <= ?").bind(1, nowMs).run();
}

}  // namespace tamrel::account_service
