/*
 * Wraps an SQLite handle and a cache of prepared statements keyed by their SQL text. A caller gets
 * a Statement, binds, steps and reads columns, and its destructor readies the cached statement for
 * the next use. SQLite failures while opening, preparing, running or stepping surface as
 * StoreError.
 */
#include "server/SqliteConnection.h"

#include <sqlite3.h>

#include "server/ServerStore.h"

namespace hl::server {

SqliteConnection::SqliteConnection(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed;
        // the text is copied before that.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (auto& [sql, stmt] : statements_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// The same SQL text yields the same underlying statement, so two Statements of equal SQL must not
// be alive together: they would share bindings and position.
SqliteConnection::Statement SqliteConnection::statement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
        it = statements_.emplace(sql, stmt).first;
    }
    return {db_, it->second};
}

void SqliteConnection::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw StoreError("sqlite " + sql.substr(0, 40) + ": " + text);
    }
}

int SqliteConnection::changes() const {
    return sqlite3_changes(db_);
}

std::int64_t SqliteConnection::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

SqliteConnection::Statement::~Statement() {
    // The reset also ends the statement's read, and it leaves the bindings in place, hence the
    // separate clearing.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

SqliteConnection::Statement& SqliteConnection::Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteConnection::Statement& SqliteConnection::Statement::bind(int index,
                                                               const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so `value` may end before the step. Parameters
    // count from 1, columns from 0.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

bool SqliteConnection::Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
}

std::int64_t SqliteConnection::Statement::integer(int column) {
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteConnection::Statement::text(int column) {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    // A NULL column reads as the empty string.
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace hl::server
