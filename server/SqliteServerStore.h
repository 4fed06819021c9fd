#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerStore.h"

namespace hl::server {

class SqliteConnection;
class SqliteGroupCommit;

// The embedded default: one SQLite file "server.db" in the data folder, WAL mode. Lookups run
// at once on connections of their own (WAL readers do not wait for the writer); every write goes
// through one writer that commits the writes waiting together and syncs each commit to disk
// before any of them is answered. Other processes on the same file (mint-codes while the server
// runs) wait on SQLite's lock.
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
    class Reader;
    std::unique_ptr<SqliteConnection> takeReader();
    void giveBack(std::unique_ptr<SqliteConnection> connection);

    std::string path_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
    std::unique_ptr<SqliteGroupCommit> writer_;
};

}  // namespace hl::server
