/*
 * Keeps texts in an SQLite table through statements that the constructor prepares once and later
 * calls reuse. The constructor opens, configures, checks and prepares in that order; a step that
 * fails records the problem and its text, then closes the database. A null db_ therefore means
 * there is no store, and reads find nothing while writes return false. Salvage stands apart: it
 * uses a read-only connection of its own and needs no open store.
 */
#include "platform/kv/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include "platform/log/Log.h"

namespace hl {
namespace {

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v2(db, sql, -1, stmt, nullptr) == SQLITE_OK;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem_ = Problem::Unavailable;
        // SQLite normally hands out a connection even when opening fails. It holds the message, so
        // the text is copied before close() releases it.
        detail_ = sqlite3_errmsg(db_);
        logLine("SaveStore", "open", "无法打开 " + path + ": " + detail_);
        close();
        return;
    }
    // A lock held by another connection is waited for up to 2 seconds before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Asking for read-write can still succeed with a read-only connection when the file is
    // write-protected, so this has to be asked separately.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem_ = Problem::Unavailable;
        detail_ = "只读";
        logLine("SaveStore", "open", path + " 只能读取, 无法保存");
        close();
        return;
    }
    // Opening does not read the file's content, so a file that is no database can first show
    // itself here. The error code must be read before close() drops the connection.
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;")) {
        const int code = sqlite3_errcode(db_);
        problem_ = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? Problem::Damaged
                                                                     : Problem::Unavailable;
        detail_ = sqlite3_errmsg(db_);
        close();
        return;
    }
    if (auto check = quickCheck(); check != "ok") {
        problem_ = Problem::Damaged;
        detail_ = check;
        logLine("SaveStore", "open", path + " 未通过检查: " + check);
        close();
        return;
    }
    // The chain stops at the first failure, so the code and message read below still belong to the
    // step that failed.
    bool ok = exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
    ok = ok && prepare(db_, "SELECT value FROM kv WHERE key=?1;", &getStmt_);
    ok = ok && prepare(db_,
                       "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value=excluded.value;",
                       &setStmt_);
    // IMMEDIATE takes the write lock at once, so a competing writer makes begin() fail and not a
    // later set.
    ok = ok && prepare(db_, "BEGIN IMMEDIATE;", &beginStmt_);
    ok = ok && prepare(db_, "COMMIT;", &commitStmt_);
    ok = ok && prepare(db_, "ROLLBACK;", &rollbackStmt_);
    if (!ok) {
        const int code = sqlite3_errcode(db_);
        problem_ = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? Problem::Damaged
                                                                     : Problem::Unavailable;
        detail_ = sqlite3_errmsg(db_);
        logLine("SaveStore", "open", "无法初始化 " + path + ": " + detail_);
        close();
    }
}

std::vector<std::pair<std::string, std::string>> SqliteKeyValueStore::salvage(
    const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (prepare(db, "SELECT key, value FROM kv;", &stmt)) {
            // The loop ends at the last row or at the first error alike, and the rows read so far
            // are kept.
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                // SQLite allows NULL in a TEXT primary key, so both columns are tested. The texts
                // are copied because the next step invalidates the pointers.
                if (key && value) rows.emplace_back(key, value);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    close();
}

// Statements go first, because sqlite3_close refuses while one is still alive. Null pointers are
// accepted and the members are cleared, so the destructor may run this again after a failed
// constructor.
void SqliteKeyValueStore::close() {
    for (sqlite3_stmt** stmt : {&getStmt_, &setStmt_, &beginStmt_, &commitStmt_, &rollbackStmt_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

// Gives "ok" for a sound database, otherwise the first problem found or SQLite's error message;
// the constructor treats every other text as damage.
std::string SqliteKeyValueStore::quickCheck() {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare(db_, "PRAGMA quick_check;", &stmt)) {
        sqlite3_finalize(stmt);
        return sqlite3_errmsg(db_);
    }
    std::string result = "no answer";
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "";
    } else {
        result = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool SqliteKeyValueStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        logLine("SaveStore", "exec", std::string(sql) + " 失败: " + (error ? error : "?"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Runs a prepared statement that returns no rows, so SQLITE_DONE is its only success. The resets
// make it ready for the next use, also after a failure.
bool SqliteKeyValueStore::step(sqlite3_stmt* stmt, const char* what) {
    if (!db_) return false;
    sqlite3_reset(stmt);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        logLine("SaveStore", what, std::string("失败: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::optional<std::string> SqliteKeyValueStore::get(const std::string& key) const {
    if (!db_) return std::nullopt;
    sqlite3_reset(getStmt_);
    sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> value;
    if (sqlite3_step(getStmt_) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
        // Asked after the text, so it is the length of the UTF-8 form; using it keeps zero bytes
        // inside a value.
        int size = sqlite3_column_bytes(getStmt_, 0);
        value = std::string(text ? text : "", static_cast<std::size_t>(size));
    }
    // Until it is reset, a SELECT that gave a row stays active and holds its read open. The value
    // was copied first because the reset invalidates the text.
    sqlite3_reset(getStmt_);
    return value;
}

bool SqliteKeyValueStore::set(const std::string& key, const std::string& value) {
    if (!db_) return false;
    sqlite3_reset(setStmt_);
    sqlite3_bind_text(setStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(setStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(setStmt_);
    sqlite3_reset(setStmt_);
    if (rc != SQLITE_DONE) {
        logLine("SaveStore", "set", key + " 写入失败: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::begin() {
    return step(beginStmt_, "begin");
}

bool SqliteKeyValueStore::commit() {
    if (step(commitStmt_, "commit")) return true;
    // A failed COMMIT may leave the transaction open; the sets are dropped either way.
    if (db_ && !sqlite3_get_autocommit(db_)) rollback();
    return false;
}

void SqliteKeyValueStore::rollback() {
    // Autocommit is off only inside a transaction. A call without one, or after SQLite has itself
    // rolled back on an error, thus does nothing and logs no failure.
    if (db_ && !sqlite3_get_autocommit(db_)) step(rollbackStmt_, "rollback");
}

}  // namespace hl
