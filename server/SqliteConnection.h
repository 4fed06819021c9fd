#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace hl::server {

// One connection to the server's SQLite file, keeping its prepared statements for reuse (a
// prepare costs more than the lookups the server makes). Used by one thread at a time.
class SqliteConnection {
  public:
    // Opens `path` (created when missing) with a 5 s wait on other processes' locks; throws
    // StoreError when it cannot.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // A kept statement with its parameters bound; reset for the next use when it goes out of
    // scope.
    class Statement {
      public:
        Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& bind(int index, std::int64_t value);
        Statement& bind(int index, const std::string& value);
        // One step: true when a row is ready; throws StoreError on a failure.
        bool step();
        std::int64_t integer(int column);
        std::string text(int column);

      private:
        sqlite3* db_;
        sqlite3_stmt* stmt_;
    };

    Statement statement(const std::string& sql);
    // Runs SQL without results; throws StoreError on a failure.
    void exec(const std::string& sql);
    [[nodiscard]] int changes() const;
    [[nodiscard]] std::int64_t lastInsertId() const;

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace hl::server
