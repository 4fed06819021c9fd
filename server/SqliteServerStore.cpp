#include "server/SqliteServerStore.h"

#include <sqlite3.h>

#include <filesystem>

namespace hl::server {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  platform TEXT NOT NULL, version TEXT NOT NULL, channel TEXT NOT NULL, imei TEXT NOT NULL,
  last_day TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS codes(
  code TEXT PRIMARY KEY, batch TEXT NOT NULL, jewel INTEGER NOT NULL, message INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS redemptions(
  code TEXT PRIMARY KEY REFERENCES codes(code), player_id INTEGER NOT NULL REFERENCES players(id),
  batch TEXT NOT NULL, redeemed_at INTEGER NOT NULL, UNIQUE(player_id, batch));
)";

}  // namespace

// A prepared statement with bound parameters, finalised when it goes out of scope.
class SqliteServerStore::Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // One step: true when a row is ready.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) { run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        run("COMMIT");
        done_ = true;
    }

  private:
    void run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite ") + sql + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

SqliteServerStore::SqliteServerStore(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::string path = dataDir + "/server.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    exec(kSchema);
}

SqliteServerStore::~SqliteServerStore() {
    sqlite3_close(db_);
}

void SqliteServerStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw StoreError("sqlite: " + text);
    }
}

LoginResult SqliteServerStore::login(std::int64_t id, const PlayerInfo& info,
                                     const std::string& today) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (id > 0) {
        Statement find(db_, "SELECT last_day FROM players WHERE id = ?");
        if (find.bind(1, id).step()) {
            const bool newDay = find.text(0) != today;
            if (newDay) {
                Statement update(db_, "UPDATE players SET last_day = ?, version = ? WHERE id = ?");
                update.bind(1, today).bind(2, info.version).bind(3, id).step();
            }
            return {true, id, newDay};
        }
    }
    Statement insert(db_,
                     "INSERT INTO players(platform, version, channel, imei, last_day) "
                     "VALUES(?, ?, ?, ?, ?)");
    insert.bind(1, info.platform).bind(2, info.version).bind(3, info.channel).bind(4, info.imei);
    insert.bind(5, today).step();
    return {false, sqlite3_last_insert_rowid(db_), true};
}

RedeemResult SqliteServerStore::redeem(std::int64_t playerId, const std::string& code,
                                       std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Statement player(db_, "SELECT 1 FROM players WHERE id = ?");
    if (!player.bind(1, playerId).step()) return {RedeemStatus::UnknownPlayer, {}};
    Statement terms(db_, "SELECT batch, jewel, message, expires_at FROM codes WHERE code = ?");
    if (!terms.bind(1, code).step()) return {RedeemStatus::UnknownCode, {}};
    const std::string batch = terms.text(0);
    const std::int64_t expires = terms.integer(3);
    if (expires != 0 && now >= expires) return {RedeemStatus::Expired, {}};
    // The unique keys (code; player and batch) make the insert the only gate: a second payment
    // of a code, or a second code of a batch for one player, inserts nothing.
    Statement pay(db_,
                  "INSERT INTO redemptions(code, player_id, batch, redeemed_at) "
                  "VALUES(?, ?, ?, ?) ON CONFLICT DO NOTHING");
    pay.bind(1, code).bind(2, playerId).bind(3, batch).bind(4, now).step();
    if (sqlite3_changes(db_) == 0) {
        Statement used(db_, "SELECT 1 FROM redemptions WHERE code = ?");
        return {used.bind(1, code).step() ? RedeemStatus::AlreadyUsed : RedeemStatus::BatchTaken,
                {}};
    }
    RedeemResult result{RedeemStatus::Paid, rewardsOf(terms.integer(1), terms.integer(2))};
    tx.commit();
    return result;
}

bool SqliteServerStore::addCode(const std::string& code, const CodeTerms& t) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement insert(db_,
                     "INSERT INTO codes(code, batch, jewel, message, expires_at) "
                     "VALUES(?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    insert.bind(1, code).bind(2, t.batch).bind(3, t.jewel).bind(4, t.message);
    insert.bind(5, t.expiresAt).step();
    return sqlite3_changes(db_) == 1;
}

std::vector<Redemption> SqliteServerStore::redemptions(const std::string& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement list(db_,
                   "SELECT code, player_id, redeemed_at FROM redemptions "
                   "WHERE ? = '' OR batch = ? ORDER BY redeemed_at, rowid");
    list.bind(1, batch).bind(2, batch);
    std::vector<Redemption> out;
    while (list.step())
        out.push_back({list.text(0), list.integer(1), list.integer(2)});
    return out;
}

}  // namespace hl::server
