// Moving unusable save files aside and keeping what can be read of them.
#include "app/utils/SaveFiles.h"

#include "platform/fs/FileUtils.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Moves `path` aside when it exists; true when it is out of the way.
bool moveAsideIfThere(const std::string& path, const std::string& stamp) {
    if (!FileUtils::isFile(path)) return true;
    auto moved = FileUtils::moveAside(path, stamp);
    logLine("SaveFiles", "moveAside", path + (moved ? " 已另存为 " + *moved : " 无法移动"));
    return moved.has_value();
}

}  // namespace

std::string SaveProblem::text() const {
    // SQLite's words may run over many lines (one per damaged page): the first says enough.
    std::string detail = this->detail.substr(0, this->detail.find('\n'));
    if (detail.size() > 80) detail = detail.substr(0, 80) + "…";
    switch (kind) {
        case Kind::StoreUnavailable:
            return "存档无法打开或写入 (save.db: " + detail +
                   ")。请检查存储空间和文件夹权限后再启动游戏；存档文件没有被改动。";
        case Kind::StoreDamaged:
            return "存档已损坏 (save.db: " + detail +
                   ")。可以用新存档继续：旧文件会另存一份，能读出的进度会搬到新存档；"
                   "也可以先退出。";
        case Kind::RecordUnreadable:
            return "存档记录无法读取 (data.dat 和备份都未通过校验，可能是 integrity_key "
                   "设置变了)。可以退出检查设置，或用新的记录继续：旧文件会另存一份。";
    }
    return "存档出了问题";
}

bool startFreshAfter(const SaveProblem& problem, const std::string& dataDir,
                     const std::string& stamp) {
    const std::string dir = withSlash(dataDir);
    switch (problem.kind) {
        case SaveProblem::Kind::StoreUnavailable:
            return false;
        case SaveProblem::Kind::StoreDamaged: {
            const std::string db = dir + "save.db";
            // Read before moving: SQLite finds the write-ahead log by the file's own name.
            auto rows = SqliteKeyValueStore::salvage(db);
            if (!moveAsideIfThere(db, stamp)) return false;
            for (const char* side : {"-wal", "-shm"}) {
                const std::string path = db + side;
                if (!FileUtils::isFile(path)) continue;
                auto moved = FileUtils::moveAside(path, stamp);
                if (!moved) return false;
            }
            SqliteKeyValueStore fresh(db);
            if (!fresh.isOpen() || !fresh.begin()) return false;
            for (const auto& [key, value] : rows)
                fresh.set(key, value);
            if (!fresh.commit()) return false;
            logLine("SaveFiles", "salvage",
                    "从损坏的 save.db 搬出 " + std::to_string(rows.size()) + " 项进度");
            return true;
        }
        case SaveProblem::Kind::RecordUnreadable:
            return moveAsideIfThere(dir + "data.dat", stamp) &&
                   moveAsideIfThere(dir + "data.dat.bak", stamp);
    }
    return false;
}

}  // namespace hl
