#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerStore.h"

struct pg_conn;

namespace hl::server {

// PostgreSQL through libpq, for several server processes on one database. A small pool of
// connections serves the request threads; the unique keys and row locks of the database keep
// redeeming safe across processes.
class PostgresServerStore final : public ServerStore {
  public:
    // Connects `poolSize` times with `conninfo` and creates the tables when missing; throws
    // StoreError when the database cannot be reached.
    PostgresServerStore(const std::string& conninfo, int poolSize);
    ~PostgresServerStore() override;

    LoginResult login(std::int64_t id, const PlayerInfo& info, const std::string& today) override;
    RedeemResult redeem(std::int64_t playerId, const std::string& code, std::int64_t now) override;
    bool addCode(const std::string& code, const CodeTerms& terms) override;
    std::vector<Redemption> redemptions(const std::string& batch) override;

  private:
    class Lease;
    pg_conn* acquire();
    void release(pg_conn* conn);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<pg_conn*> all_;
    std::vector<pg_conn*> idle_;
};

}  // namespace hl::server
