/*
 * Turns SQLite's C interface into objects whose destructors release the handles and whose failures
 * surface as DatabaseError. A Database opens and configures the connection, then lends its raw
 * pointer to each Statement, which prepares, binds, steps and reads columns. A Statement does not
 * own that pointer, so it has to be destroyed before its Database. Column reads are meaningful
 * only after step() has returned true.
 */
#include "sqlite_database.h"

#include <sqlite3.h>

namespace tamrel::account_service {
namespace {

[[noreturn]] void fail(sqlite3* database, int code, const std::string& action) {
    // The connection's own message names details such as the table or column; sqlite3_errstr only
    // describes the code in general.
    std::string message = action + ": ";
    message += database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
    throw DatabaseError(message, code);
}

}  // namespace

bool DatabaseError::isConstraintViolation() const noexcept {
    // Extended codes keep the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067
    // (0x813), and masking leaves 0x13, which is SQLITE_CONSTRAINT (19).
    return (code_ & 0xFF) == SQLITE_CONSTRAINT;
}

Statement::Statement(sqlite3* database, std::string_view sql) : database_(database) {
    // The explicit length means the view need not be null-terminated. With no tail pointer, SQL
    // after the first statement is ignored.
    const int code = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()),
                                        &statement_, nullptr);
    if (code != SQLITE_OK) {
        fail(database, code, "preparing a statement");
    }
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    const int code = sqlite3_bind_int64(statement_, index, value);
    if (code != SQLITE_OK) {
        fail(database_, code, "binding a value");
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // A default string_view has no data pointer, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_TRANSIENT has SQLite copy the text during the call, so the caller's buffer may
    // disappear before step().
    const int code =
        sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) {
        fail(database_, code, "binding a value");
    }
    return *this;
}

bool Statement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // sqlite3_step's own code is generic for some failures; the connection knows the detail.
    fail(database_, sqlite3_extended_errcode(database_), "running a statement");
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::text(int column) const {
    // Text first, then its size: the first call may convert the value to UTF-8, and the size must
    // describe the converted form. SQL NULL comes back as an empty string.
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (bytes == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

Database::Database(const std::filesystem::path& file) {
    const int code = sqlite3_open_v2(file.c_str(), &database_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        std::string message = "opening " + file.string();
        // SQLite usually hands back a handle even when opening fails, and a throwing constructor
        // never reaches the destructor. The handle is therefore closed here, after its message has
        // been copied out.
        sqlite3* failed = database_;
        database_ = nullptr;
        std::string detail = failed != nullptr ? sqlite3_errmsg(failed) : sqlite3_errstr(code);
        sqlite3_close(failed);
        throw DatabaseError(message + ": " + detail, code);
    }
    sqlite3_extended_result_codes(database_, 1);
    // Wait up to 5000 ms for another connection's lock before reporting SQLITE_BUSY.
    sqlite3_busy_timeout(database_, 5000);
    // This setting belongs to the connection, not the file, so it is repeated on each open.
    execute("PRAGMA foreign_keys = ON");
    // Deleted rows (old password hashes, revoked token digests) do not linger in free pages.
    execute("PRAGMA secure_delete = ON");
}

Database::~Database() {
    sqlite3_close(database_);
}

void Database::execute(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(database_, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        std::string message = "executing SQL: ";
        message += error != nullptr ? error : sqlite3_errstr(code);
        // The message was allocated by SQLite and is already copied, so it is freed before the
        // throw.
        sqlite3_free(error);
        throw DatabaseError(message, code);
    }
}

std::int64_t Database::changes() const {
    return sqlite3_changes64(database_);
}

}  // namespace tamrel::account_service
