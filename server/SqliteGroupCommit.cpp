/*
 * Request threads queue jobs under the mutex and block on a future, while the single writer thread
 * swaps out the whole queue and commits it as one batch. Jobs that arrive during a commit form the
 * next batch. Only the writer thread uses the connection once it has started.
 */
#include "server/SqliteGroupCommit.h"

#include <future>

#include "server/ServerStore.h"

namespace hl::server {

// Lives on the stack of run(), so the writer must not touch it after fulfilling the promise.
struct SqliteGroupCommit::Job {
    const std::function<void(SqliteConnection&)>& write;
    std::exception_ptr error;
    std::promise<void> done;
};

SqliteGroupCommit::SqliteGroupCommit(std::unique_ptr<SqliteConnection> connection)
    : db_(std::move(connection)), writer_([this] { loop(); }) {}

SqliteGroupCommit::~SqliteGroupCommit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

// Must not be called from inside a `write`: the writer thread would wait for itself.
void SqliteGroupCommit::run(const std::function<void(SqliteConnection&)>& write) {
    Job job{write, nullptr, {}};
    std::future<void> done = job.done.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(&job);
    }
    wake_.notify_one();
    done.get();
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteGroupCommit::loop() {
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping alone does not end the loop; queued jobs are committed first.
            if (waiting_.empty()) return;  // stopping, nothing left
            batch.swap(waiting_);
        }
        commit(batch);
        for (Job* job : batch) {
            // The promise leaves the job first: the waiting thread may end the job the moment
            // it is told.
            std::promise<void> done = std::move(job->done);
            done.set_value();
        }
        batch.clear();
    }
}

void SqliteGroupCommit::commit(std::vector<Job*>& batch) {
    try {
        // IMMEDIATE takes the write lock up front, so what a job reads cannot be changed by
        // another connection before its own writes.
        db_->exec("BEGIN IMMEDIATE");
    } catch (const StoreError&) {
        abandon(batch, std::current_exception());
        return;
    }
    for (Job* job : batch) {
        try {
            db_->exec("SAVEPOINT job");
            try {
                job->write(*db_);
            } catch (...) {
                job->error = std::current_exception();
                // ROLLBACK TO undoes the changes but keeps the savepoint open, so the RELEASE
                // below is needed on this path too.
                db_->exec("ROLLBACK TO job");
            }
            db_->exec("RELEASE job");
        } catch (const StoreError&) {
            // The savepoint itself failed: the transaction cannot be trusted, none of it counts.
            abandon(batch, std::current_exception());
            return;
        }
    }
    try {
        db_->exec("COMMIT");
    } catch (const StoreError&) {
        abandon(batch, std::current_exception());
    }
}

void SqliteGroupCommit::abandon(std::vector<Job*>& batch, const std::exception_ptr& error) {
    try {
        db_->exec("ROLLBACK");
    } catch (const StoreError&) {
        // No transaction was left open.
    }
    // Overwrites errors set earlier and also reaches jobs that never ran.
    for (Job* job : batch)
        job->error = error;
}

}  // namespace hl::server
