/*
 * Keeps players, codes and redemptions in PostgreSQL over a fixed pool of connections that the
 * constructor opens. The operations each hold a Lease, which takes an idle connection, waits when
 * there is none and hands it back however the operation ends. Statements go through run, which
 * turns a failure into a StoreError; the Lease then rolls back a transaction left open. That a
 * code is paid once, and a batch once per player, is enforced by unique keys in the database and
 * not by locks here.
 */
#include "server/PostgresServerStore.h"

#include <libpq-fe.h>

#include <memory>

namespace hl::server {
namespace {

// The primary key of redemptions allows one payment per code, and UNIQUE(player_id, batch) one
// code of a batch per player. seq orders payments made in the same second.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id BIGSERIAL PRIMARY KEY,
  platform TEXT NOT NULL, version TEXT NOT NULL, channel TEXT NOT NULL, imei TEXT NOT NULL,
  last_day TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS codes(
  code TEXT PRIMARY KEY, batch TEXT NOT NULL, jewel BIGINT NOT NULL, message BIGINT NOT NULL,
  expires_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS redemptions(
  code TEXT PRIMARY KEY REFERENCES codes(code), player_id BIGINT NOT NULL REFERENCES players(id),
  batch TEXT NOT NULL, redeemed_at BIGINT NOT NULL, seq BIGSERIAL, UNIQUE(player_id, batch));
)";

// Any fixed number: several processes starting at once create the tables one after another.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(870014)";
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(870014)";

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Runs one statement with text parameters; throws StoreError unless it succeeded.
Result run(PGconn* conn, const char* sql, const std::vector<std::string>& params = {}) {
    // These pointers lead into the strings of `params`, which must outlive the call. Values travel
    // apart from the SQL text, so they need no quoting.
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
    Result r(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0));
    // libpq can return a null result, for example when out of memory; it counts as a fatal error.
    ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError(std::string("postgres: ") + PQerrorMessage(conn));
    return r;
}

// The integer columns read here are all NOT NULL, so there is no test for a null value.
std::int64_t integerAt(const Result& r, int row, int column) {
    return std::stoll(PQgetvalue(r.get(), row, column));
}

}  // namespace

// A pooled connection for one operation; a broken connection is reset before it is reused.
class PostgresServerStore::Lease {
  public:
    explicit Lease(PostgresServerStore& store) : store_(store), conn_(store.acquire()) {}
    ~Lease() {
        // When an operation throws between BEGIN and COMMIT, its transaction is still open and the
        // next borrower would work inside it. Both repairs must come before release, after which
        // another thread may hold the connection.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        store_.release(conn_);
    }
    // A copy would put the same connection into the pool twice.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    [[nodiscard]] PGconn* get() const { return conn_; }

  private:
    PostgresServerStore& store_;
    PGconn* conn_;
};

PostgresServerStore::PostgresServerStore(const std::string& conninfo, int poolSize) {
    // At least one connection is opened, since acquire would wait for ever on an empty pool.
    for (int i = 0; i < std::max(1, poolSize); ++i) {
        PGconn* conn = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string message = PQerrorMessage(conn);
            PQfinish(conn);
            // The destructor does not run when the constructor throws, so the connections opened
            // so far are closed here.
            for (PGconn* c : all_)
                PQfinish(c);
            throw StoreError("cannot connect to PostgreSQL: " + message);
        }
        all_.push_back(conn);
        idle_.push_back(conn);
    }
    PGconn* conn = all_.front();
    run(conn, "SET client_min_messages = warning");
    // The lock belongs to the session, not to a transaction: COMMIT and ROLLBACK leave it held, so
    // both ways out unlock it on this same connection.
    run(conn, kSchemaLock);
    try {
        PQclear(PQexec(conn, "BEGIN"));
        // PQexec and not run, because PQexecParams accepts a single statement and the schema has
        // several.
        Result schema(PQexec(conn, kSchema));
        if (PQresultStatus(schema.get()) != PGRES_COMMAND_OK)
            throw StoreError(std::string("postgres schema: ") + PQerrorMessage(conn));
        run(conn, "COMMIT");
    } catch (...) {
        // After an error PostgreSQL refuses further statements until the ROLLBACK, so the unlock
        // has to follow it.
        PQclear(PQexec(conn, "ROLLBACK"));
        run(conn, kSchemaUnlock);
        for (PGconn* c : all_)
            PQfinish(c);
        throw;
    }
    run(conn, kSchemaUnlock);
}

PostgresServerStore::~PostgresServerStore() {
    // all_ also holds connections that are on lease, so no operation may still be running.
    for (PGconn* c : all_)
        PQfinish(c);
}

PGconn* PostgresServerStore::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    PGconn* conn = idle_.back();
    idle_.pop_back();
    return conn;
}

void PostgresServerStore::release(PGconn* conn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(conn);
    }
    // Notified after the mutex is released, so the woken thread can take it at once.
    freed_.notify_one();
}

// An id of 0 or below, or one not in the table, leads to a new player with an id from the
// database; the id asked for is not reused.
LoginResult PostgresServerStore::login(std::int64_t id, const PlayerInfo& info,
                                       const std::string& today) {
    Lease lease(*this);
    PGconn* conn = lease.get();
    if (id > 0) {
        Result found =
            run(conn, "SELECT last_day FROM players WHERE id = $1", {std::to_string(id)});
        if (PQntuples(found.get()) == 1) {
            // A repeated login on the same day ends after this one read and leaves the stored
            // version as it is.
            if (PQgetvalue(found.get(), 0, 0) == today) return {true, id, false};
            // Only the login that moves the day on counts as the day's first, however many race
            // (in any number of processes).
            Result moved = run(conn,
                               "UPDATE players SET last_day = $1, version = $2 "
                               "WHERE id = $3 AND last_day <> $1 RETURNING id",
                               {today, info.version, std::to_string(id)});
            return {true, id, PQntuples(moved.get()) == 1};
        }
    }
    Result inserted = run(conn,
                          "INSERT INTO players(platform, version, channel, imei, last_day) "
                          "VALUES($1, $2, $3, $4, $5) RETURNING id",
                          {info.platform, info.version, info.channel, info.imei, today});
    return {false, integerAt(inserted, 0, 0), true};
}

RedeemResult PostgresServerStore::redeem(std::int64_t playerId, const std::string& code,
                                         std::int64_t now) {
    Lease lease(*this);
    PGconn* conn = lease.get();
    const std::string player = std::to_string(playerId);
    run(conn, "BEGIN");
    // Without this test an unknown player would break the foreign key in the insert and surface as
    // a StoreError instead of a status.
    if (PQntuples(run(conn, "SELECT 1 FROM players WHERE id = $1", {player}).get()) == 0) {
        run(conn, "ROLLBACK");
        return {RedeemStatus::UnknownPlayer, {}};
    }
    Result terms =
        run(conn, "SELECT batch, jewel, message, expires_at FROM codes WHERE code = $1", {code});
    if (PQntuples(terms.get()) == 0) {
        run(conn, "ROLLBACK");
        return {RedeemStatus::UnknownCode, {}};
    }
    const std::string batch = PQgetvalue(terms.get(), 0, 0);
    const std::int64_t expires = integerAt(terms, 0, 3);
    // 0 means no expiry. With expires at 1000, a redeem at 999 can still be paid and one at 1000
    // is refused.
    if (expires != 0 && now >= expires) {
        run(conn, "ROLLBACK");
        return {RedeemStatus::Expired, {}};
    }
    // The unique keys make this insert the only gate, across every process on the database: a
    // racing second payment waits for the first to commit and then inserts nothing.
    Result paid = run(conn,
                      "INSERT INTO redemptions(code, player_id, batch, redeemed_at) "
                      "VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING RETURNING code",
                      {code, player, batch, std::to_string(now)});
    // No row means that one of the two unique keys was hit. If the code itself has a redemption it
    // was used, which takes precedence; otherwise the player already has a code of this batch.
    if (PQntuples(paid.get()) == 0) {
        Result used = run(conn, "SELECT 1 FROM redemptions WHERE code = $1", {code});
        const bool codeUsed = PQntuples(used.get()) > 0;
        run(conn, "ROLLBACK");
        return {codeUsed ? RedeemStatus::AlreadyUsed : RedeemStatus::BatchTaken, {}};
    }
    // A failed COMMIT throws, so rewards are returned only for a payment that is stored.
    run(conn, "COMMIT");
    return {RedeemStatus::Paid, rewardsOf(integerAt(terms, 0, 1), integerAt(terms, 0, 2))};
}

// Returns false for a code that already exists and leaves its terms unchanged.
bool PostgresServerStore::addCode(const std::string& code, const CodeTerms& t) {
    Lease lease(*this);
    Result r = run(lease.get(),
                   "INSERT INTO codes(code, batch, jewel, message, expires_at) "
                   "VALUES($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING code",
                   {code, t.batch, std::to_string(t.jewel), std::to_string(t.message),
                    std::to_string(t.expiresAt)});
    return PQntuples(r.get()) == 1;
}

// An empty batch name selects the redemptions of all batches, oldest first.
std::vector<Redemption> PostgresServerStore::redemptions(const std::string& batch) {
    Lease lease(*this);
    Result r = run(lease.get(),
                   "SELECT code, player_id, redeemed_at FROM redemptions "
                   "WHERE $1 = '' OR batch = $1 ORDER BY redeemed_at, seq",
                   {batch});
    std::vector<Redemption> out;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out.push_back({PQgetvalue(r.get(), i, 0), integerAt(r, i, 1), integerAt(r, i, 2)});
    return out;
}

}  // namespace hl::server
