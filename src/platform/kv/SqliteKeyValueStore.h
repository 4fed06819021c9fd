#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kv/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

// The save store on SQLite: table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode.
// A set outside a transaction is one autocommitted upsert; inside begin()..commit() the sets
// share one commit. synchronous=NORMAL: a commit survives a crash of the process (the WAL is in
// the OS before it returns); only a power cut may lose the last commits.
class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // Why a store is not open: it could not be opened or written (missing folder, read-only,
    // disk full), or the file is not a sound database (it failed PRAGMA quick_check).
    enum class Problem { None, Unavailable, Damaged };

    // Opens (creating when absent) the database at `path` and checks it. Check isOpen()
    // afterwards; a file that fails is left as it is.
    explicit SqliteKeyValueStore(const std::string& path);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    [[nodiscard]] Problem problem() const { return problem_; }
    // SQLite's words for the problem.
    [[nodiscard]] const std::string& problemDetail() const { return detail_; }
    // The rows of table kv that can still be read from the database at `path`, opened read-only
    // (a damaged file gives what comes before the damage). Nothing is written.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> salvage(
        const std::string& path);

    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;

  private:
    bool exec(const char* sql);
    std::string quickCheck();
    bool step(sqlite3_stmt* stmt, const char* what);
    void close();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* beginStmt_ = nullptr;
    sqlite3_stmt* commitStmt_ = nullptr;
    sqlite3_stmt* rollbackStmt_ = nullptr;
    Problem problem_ = Problem::None;
    std::string detail_;
};

}  // namespace hl
