#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/ServerStore.h"

struct sqlite3;

namespace hl::server {

// The embedded default: one SQLite file "server.db" in the data folder, WAL mode. One
// connection serves every thread in turn (a commit takes tens of microseconds); other processes
// on the same file (mint-codes while the server runs) wait on SQLite's lock.
class SqliteServerStore final : public ServerStore {
  public:
    // Opens or creates DIR/server.db; throws StoreError when it cannot.
    explicit SqliteServerStore(const std::string& dataDir);
    ~SqliteServerStore() override;

    LoginResult login(std::int64_t id, const PlayerInfo& info, const std::string& today) override;
    RedeemResult redeem(std::int64_t playerId, const std::string& code, std::int64_t now) override;
    bool addCode(const std::string& code, const CodeTerms& terms) override;
    std::vector<Redemption> redemptions(const std::string& batch) override;

  private:
    class Statement;
    void exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace hl::server
