#include "platform/kv/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include "platform/log/Log.h"

namespace hl {

SqliteKeyValueStore::SqliteKeyValueStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        logLine("SaveStore", "open", "无法打开 " + path + ": " + sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    bool ok = exec("PRAGMA journal_mode=WAL;") && exec("PRAGMA synchronous=NORMAL;") &&
              exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
    ok = ok && sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key=?1;", -1, &getStmt_,
                                  nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_,
                                  "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value=excluded.value;",
                                  -1, &setStmt_, nullptr) == SQLITE_OK;
    if (!ok) {
        logLine("SaveStore", "open", "无法初始化 " + path + ": " + sqlite3_errmsg(db_));
        sqlite3_finalize(getStmt_);
        sqlite3_finalize(setStmt_);
        getStmt_ = setStmt_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    sqlite3_finalize(getStmt_);
    sqlite3_finalize(setStmt_);
    sqlite3_close(db_);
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

std::optional<std::string> SqliteKeyValueStore::get(const std::string& key) const {
    if (!db_) return std::nullopt;
    sqlite3_reset(getStmt_);
    sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> value;
    if (sqlite3_step(getStmt_) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
        int size = sqlite3_column_bytes(getStmt_, 0);
        value = std::string(text ? text : "", static_cast<std::size_t>(size));
    }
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

}  // namespace hl
