#include "server/SqliteServerStore.h"

#include <filesystem>
#include <optional>

#include "server/SqliteConnection.h"
#include "server/SqliteGroupCommit.h"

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

std::unique_ptr<SqliteConnection> openWriter(const std::string& path) {
    auto db = std::make_unique<SqliteConnection>(path);
    db->exec("PRAGMA journal_mode=WAL");
    // Each commit is synced before it is answered: a login or a payment acknowledged survives a
    // power cut, not only a crash of the server.
    db->exec("PRAGMA synchronous=FULL");
    db->exec("PRAGMA foreign_keys=ON");
    db->exec(kSchema);
    return db;
}

// What a code pays, and its batch.
struct CodeRow {
    std::string batch;
    std::int64_t jewel = 0;
    std::int64_t message = 0;
};

// Why `code` cannot be paid to `playerId` at `now`, or nothing when it can (`row` then holds
// the code's terms).
std::optional<RedeemStatus> refusal(SqliteConnection& db, std::int64_t playerId,
                                    const std::string& code, std::int64_t now, CodeRow& row) {
    if (!db.statement("SELECT 1 FROM players WHERE id = ?").bind(1, playerId).step())
        return RedeemStatus::UnknownPlayer;
    auto terms = db.statement("SELECT batch, jewel, message, expires_at FROM codes WHERE code = ?");
    if (!terms.bind(1, code).step()) return RedeemStatus::UnknownCode;
    row = {terms.text(0), terms.integer(1), terms.integer(2)};
    const std::int64_t expires = terms.integer(3);
    if (expires != 0 && now >= expires) return RedeemStatus::Expired;
    if (db.statement("SELECT 1 FROM redemptions WHERE code = ?").bind(1, code).step())
        return RedeemStatus::AlreadyUsed;
    auto taken = db.statement("SELECT 1 FROM redemptions WHERE player_id = ? AND batch = ?");
    if (taken.bind(1, playerId).bind(2, row.batch).step()) return RedeemStatus::BatchTaken;
    return std::nullopt;
}

// A new player, registered with a fresh id.
LoginResult registerPlayer(SqliteConnection& db, const PlayerInfo& info, const std::string& today) {
    auto insert = db.statement(
        "INSERT INTO players(platform, version, channel, imei, last_day) VALUES(?, ?, ?, ?, ?)");
    insert.bind(1, info.platform).bind(2, info.version).bind(3, info.channel).bind(4, info.imei);
    insert.bind(5, today).step();
    return {false, db.lastInsertId(), true};
}

}  // namespace

// A reading connection of the pool for one operation.
class SqliteServerStore::Reader {
  public:
    explicit Reader(SqliteServerStore& store) : store_(store), db_(store.takeReader()) {}
    ~Reader() { store_.giveBack(std::move(db_)); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    SqliteConnection& operator*() const { return *db_; }
    SqliteConnection* operator->() const { return db_.get(); }

  private:
    SqliteServerStore& store_;
    std::unique_ptr<SqliteConnection> db_;
};

SqliteServerStore::SqliteServerStore(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    path_ = dataDir + "/server.db";
    writer_ = std::make_unique<SqliteGroupCommit>(openWriter(path_));
}

SqliteServerStore::~SqliteServerStore() = default;

std::unique_ptr<SqliteConnection> SqliteServerStore::takeReader() {
    {
        std::lock_guard<std::mutex> lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto db = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return db;
        }
    }
    auto db = std::make_unique<SqliteConnection>(path_);
    db->exec("PRAGMA query_only=ON");
    return db;
}

void SqliteServerStore::giveBack(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard<std::mutex> lock(readersMutex_);
    idleReaders_.push_back(std::move(connection));
}

LoginResult SqliteServerStore::login(std::int64_t id, const PlayerInfo& info,
                                     const std::string& today) {
    bool known = false;
    if (id > 0) {
        Reader db(*this);
        auto find = db->statement("SELECT last_day FROM players WHERE id = ?");
        if (find.bind(1, id).step()) {
            // Another login of the day only reads.
            if (find.text(0) == today) return {true, id, false};
            known = true;
        }
    }
    LoginResult result;
    writer_->run([&](SqliteConnection& db) {
        if (known) {
            // Only the login that moves the day on counts as the day's first, however many race.
            auto update = db.statement(
                "UPDATE players SET last_day = ?, version = ? WHERE id = ? AND last_day <> ?");
            update.bind(1, today).bind(2, info.version).bind(3, id).bind(4, today).step();
            result = {true, id, db.changes() == 1};
            return;
        }
        result = registerPlayer(db, info, today);
    });
    return result;
}

RedeemResult SqliteServerStore::redeem(std::int64_t playerId, const std::string& code,
                                       std::int64_t now) {
    CodeRow row;
    {
        // A code that cannot be paid is refused from a lookup, without waiting for the disk.
        Reader db(*this);
        if (auto refused = refusal(*db, playerId, code, now, row)) return {*refused, {}};
    }
    RedeemResult result;
    writer_->run([&](SqliteConnection& db) {
        // Checked again inside the transaction: another request may have been faster.
        if (auto refused = refusal(db, playerId, code, now, row)) {
            result = {*refused, {}};
            return;
        }
        // The unique keys (code; player and batch) make the insert the only gate: a second
        // payment of a code, or a second code of a batch for one player, inserts nothing.
        auto pay = db.statement(
            "INSERT INTO redemptions(code, player_id, batch, redeemed_at) "
            "VALUES(?, ?, ?, ?) ON CONFLICT DO NOTHING");
        pay.bind(1, code).bind(2, playerId).bind(3, row.batch).bind(4, now).step();
        if (db.changes() == 0) {
            result = {RedeemStatus::AlreadyUsed, {}};
            return;
        }
        result = {RedeemStatus::Paid, rewardsOf(row.jewel, row.message)};
    });
    return result;
}

bool SqliteServerStore::addCode(const std::string& code, const CodeTerms& t) {
    bool added = false;
    writer_->run([&](SqliteConnection& db) {
        auto insert = db.statement(
            "INSERT INTO codes(code, batch, jewel, message, expires_at) "
            "VALUES(?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
        insert.bind(1, code).bind(2, t.batch).bind(3, t.jewel).bind(4, t.message);
        insert.bind(5, t.expiresAt).step();
        added = db.changes() == 1;
    });
    return added;
}

std::vector<Redemption> SqliteServerStore::redemptions(const std::string& batch) {
    Reader db(*this);
    auto list = db->statement(
        "SELECT code, player_id, redeemed_at FROM redemptions "
        "WHERE ? = '' OR batch = ? ORDER BY redeemed_at, rowid");
    list.bind(1, batch).bind(2, batch);
    std::vector<Redemption> out;
    while (list.step())
        out.push_back({list.text(0), list.integer(1), list.integer(2)});
    return out;
}

}  // namespace hl::server
