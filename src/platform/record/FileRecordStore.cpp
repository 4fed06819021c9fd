/*
 * Turns a JSON record into sealed bytes and back, and stores them so that an interrupted write
 * does not touch the file in use. A save seals the record into a temporary file, syncs it, rotates
 * the existing file and then renames the new one into place. A load tries the current file, then
 * the backup, both through the same check, which recomputes the MAC over the body and parses only
 * after it matches. The object holds just the paths and the key, so load and state read the disk
 * on each call.
 */
#include "platform/record/RecordStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kMagic = "HLREC1 ";

// A write may take fewer bytes than offered: if 60 of 100 go out, the next round offers the
// remaining 40. An empty string succeeds without a call.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A rename changes the directory, so the directory itself has to be synced for the new name to
// survive a power loss.
void fsyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileRecordStore::FileRecordStore(std::string dir, std::string fileName, std::string integrityKey)
    : dir_(std::move(dir)), fileName_(std::move(fileName)), key_(std::move(integrityKey)) {
    // The paths are joined by plain concatenation, so the slash is added here. An empty dir stays
    // empty, which makes the paths relative to the working directory.
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    if (sodium_init() < 0) logLine("RecordStore", "init", "libsodium 初始化失败");
}

std::string FileRecordStore::mac(const std::string& body) const {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    // The init/update/final form accepts a key of any length.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key_.data()),
                                key_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(body.data()),
                                  body.size());
    crypto_auth_hmacsha256_final(&state, out);
    // 32 MAC bytes give 64 hex digits, plus one place for the terminating zero.
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

std::string FileRecordStore::seal(const nlohmann::json& record) const {
    std::string body = record.dump();
    return std::string(kMagic) + mac(body) + "\n" + body;
}

std::optional<nlohmann::json> FileRecordStore::open(const std::string& bytes) const {
    const std::string magic = kMagic;
    std::size_t newline = bytes.find('\n');
    // The magic contains no newline, so once it matches, the newline lies at or after its end and
    // the subtraction below cannot wrap.
    if (bytes.compare(0, magic.size(), magic) != 0 || newline == std::string::npos) {
        return std::nullopt;
    }
    std::string stated = bytes.substr(magic.size(), newline - magic.size());
    std::string body = bytes.substr(newline + 1);
    std::string expected = mac(body);
    // The sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // sides.
    if (stated.size() != expected.size() ||
        sodium_memcmp(stated.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    // With exceptions off, malformed JSON comes back as a discarded value.
    nlohmann::json record = nlohmann::json::parse(body, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return std::nullopt;
    return record;
}

std::optional<nlohmann::json> FileRecordStore::readVerified(const std::string& file) const {
    auto bytes = FileUtils::readFile(file);
    if (!bytes) return std::nullopt;
    return open(*bytes);
}

FileRecordStore::State FileRecordStore::state() const {
    if (readVerified(path())) return State::Good;
    if (readVerified(backupPath())) return State::BackupOnly;
    if (FileUtils::isFile(path()) || FileUtils::isFile(backupPath())) return State::Unreadable;
    return State::Absent;
}

std::optional<nlohmann::json> FileRecordStore::load() {
    if (auto record = readVerified(path())) return record;
    bool currentExists = FileUtils::isFile(path());
    if (currentExists) logLine("RecordStore", "load", fileName_ + " 校验失败, 尝试上一份存档");
    if (auto record = readVerified(backupPath())) {
        logLine("RecordStore", "load", "使用上一份存档 " + fileName_ + ".bak");
        return record;
    }
    if (currentExists || FileUtils::isFile(backupPath())) {
        logLine("RecordStore", "load", fileName_ + " 没有可用的存档, 使用新记录");
    }
    return std::nullopt;
}

bool FileRecordStore::save(const nlohmann::json& record) {
    const std::string target = path();
    const std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logLine("RecordStore", "save", "无法写入 " + temp);
        return false;
    }
    // The sync comes before the rename, so the final name does not point at data that is still
    // unwritten.
    bool ok = writeAll(fd, seal(record)) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        logLine("RecordStore", "save", "写入失败 " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    // Keep the current file as the previous good copy, but never replace a good backup with a
    // file that fails its check. A hard link keeps data.dat in place until the final rename.
    const bool currentGood = readVerified(target).has_value();
    if (!currentGood && FileUtils::isFile(target)) {
        auto aside = FileUtils::moveAside(target);
        logLine("RecordStore", "save",
                fileName_ + " 未通过校验, 已另存为 " + aside.value_or("(无法移动)"));
        if (!aside) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (currentGood) {
        // link fails if its new name exists, so the link is made under a fresh name and the rename
        // then replaces the old backup in one step.
        const std::string backupTemp = backupPath() + ".tmp";
        ::unlink(backupTemp.c_str());
        if (::link(target.c_str(), backupTemp.c_str()) == 0) {
            std::rename(backupTemp.c_str(), backupPath().c_str());
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        logLine("RecordStore", "save", "无法替换 " + target);
        ::unlink(temp.c_str());
        return false;
    }
    fsyncDir(dir_.empty() ? "." : dir_);
    return true;
}

}  // namespace hl
