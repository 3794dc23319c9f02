#pragma once

// A thin owner of one SQLite connection and its prepared statements. Values reach SQL only
// through bound parameters.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tamrel::account_service {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const noexcept { return code_; }
    // A UNIQUE or other constraint refused the change.
    bool isConstraintViolation() const noexcept;

private:
    int code_;
};

class Statement {
public:
    Statement(sqlite3* database, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?".
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);

    // True when a row is available; false when the statement has finished.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
public:
    // Opens or creates the file; foreign keys on, deleted content overwritten.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql) { return Statement(database_, sql); }
    // Only for fixed SQL without values (schema, pragmas).
    void execute(const char* sql);
    // Number of rows the last statement changed.
    std::int64_t changes() const;

private:
    sqlite3* database_ = nullptr;
};

}  // namespace tamrel::account_service
