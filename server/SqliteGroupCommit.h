#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/SqliteConnection.h"

namespace hl::server {

// The one writer of the server's SQLite file. Request threads hand it their writes; it runs all
// that are waiting in one transaction, each in its own savepoint, and lets them return only once
// that transaction is committed and synced to disk. So every acknowledged write is stored, and
// a crowd of writers shares one disk sync instead of queueing one sync each.
class SqliteGroupCommit {
  public:
    explicit SqliteGroupCommit(std::unique_ptr<SqliteConnection> connection);
    // Runs what is still waiting, then stops the writer.
    ~SqliteGroupCommit();
    SqliteGroupCommit(const SqliteGroupCommit&) = delete;
    SqliteGroupCommit& operator=(const SqliteGroupCommit&) = delete;

    // Runs `write` in the next transaction and returns after it is committed. An exception of
    // `write` undoes only its own changes and is thrown here; a failed commit throws StoreError.
    void run(const std::function<void(SqliteConnection&)>& write);

  private:
    struct Job;
    void loop();
    void commit(std::vector<Job*>& batch);
    // Rolls the open transaction back: every write of the batch fails with `error`.
    void abandon(std::vector<Job*>& batch, const std::exception_ptr& error);

    std::unique_ptr<SqliteConnection> db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job*> waiting_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace hl::server
