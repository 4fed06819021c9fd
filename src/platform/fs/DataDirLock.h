#pragma once

#include <string>

namespace hl {

// The data dir's lock file ("heartline.lock"), held for as long as this object lives so that a
// second game process on the same folder keeps out instead of mixing its writes into the save.
// The lock is the kernel's (flock): it goes with the process, even when the process is killed,
// so a stale file never locks a player out.
class DataDirLock {
  public:
    static constexpr const char* kFileName = "heartline.lock";

    explicit DataDirLock(const std::string& dataDir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    [[nodiscard]] bool held() const { return fd_ >= 0; }
    // Why the lock is not held: another process has it, or the file could not be made.
    [[nodiscard]] bool heldElsewhere() const { return elsewhere_; }
    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    bool elsewhere_ = false;
};

}  // namespace hl
