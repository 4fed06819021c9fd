#pragma once

#include <memory>
#include <string>

#include "platform/kv/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

// The save store on SQLite: table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode,
// one autocommitted upsert per set. synchronous=NORMAL: a set survives a crash of the process
// (the WAL is in the OS before set() returns); only a power cut may lose the last sets.
class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // Opens (creating when absent) the database at `path`. Check isOpen() afterwards.
    explicit SqliteKeyValueStore(const std::string& path);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;

  private:
    bool exec(const char* sql);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
};

}  // namespace hl
