// The save store and the data record on real files: one set, one get, the sets of one reply in
// a conversation, and one whole-record write of a well-played game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/DataManager.h"
#include "app/GameData.h"
#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/record/RecordStore.h"

namespace {

namespace fs = std::filesystem;

fs::path benchDir(const char* name) {
    fs::path dir = fs::temp_directory_path() /
                   ("hl-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A save store on a new SQLite file in a folder of its own, removed at the end.
struct BenchSave {
    explicit BenchSave(const char* name) : dir(benchDir(name)) {}
    ~BenchSave() { fs::remove_all(dir); }
    fs::path dir;
    hl::SqliteKeyValueStore kv{(dir / "save.db").string()};
    hl::SystemClock clock;
    hl::SaveStore save{kv, clock};
};

// What one chosen reply writes: SMS and its refill clock, impression, the process and time lists,
// the stage, the notice queue text, the achievement counter and the message list.
void writeReply(hl::SaveStore& save, const hl::Clock& clock, long long i) {
    save.setSmsNums(save.getSmsNums() - 1);
    save.setSmsSaveDate(clock.nowSeconds());
    save.setImpression("girl", 8, i % 100);
    save.setProcessByNPC("girl", "process8", 2 + i % 40);  // two sets
    save.setCurIndexByNPC("girl", "curIndex8", 1 + 4 * (i % 10));
    save.setNoticeInfos("girl8-" + std::to_string(clock.nowSeconds()) + "-30-0");
    save.setAchNumByName("sendsms", save.getAchNumByName("sendsms") + 1);
    save.moveTalkList("girl", 8);
    save.setIsRemoveAnswer("girl", 8, false);
    if (i % 40 == 0) save.resetProcessByNpc("girl", "process8");
}

void BM_SaveUtilsSet(benchmark::State& state) {
    BenchSave b("set");
    long long n = 0;
    for (auto _ : state)
        b.save.setSmsNums(++n % 50);
}
BENCHMARK(BM_SaveUtilsSet);

void BM_SaveUtilsGet(benchmark::State& state) {
    BenchSave b("get");
    b.save.setSmsNums(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.save.getSmsNums());
}
BENCHMARK(BM_SaveUtilsGet);

// One reply's sets, each committed on its own.
void BM_ReplySetSequence(benchmark::State& state) {
    BenchSave b("reply");
    b.save.resetProcessByNpc("girl", "process8");
    long long i = 0;
    for (auto _ : state)
        writeReply(b.save, b.clock, ++i);
}
BENCHMARK(BM_ReplySetSequence)->Unit(benchmark::kMicrosecond);

// The same reply as the game writes it: one transaction, one commit.
void BM_ReplyAsOneAction(benchmark::State& state) {
    BenchSave b("reply-action");
    b.save.resetProcessByNpc("girl", "process8");
    long long i = 0;
    for (auto _ : state) {
        hl::SaveStore::Transaction action(b.save);
        writeReply(b.save, b.clock, ++i);
    }
}
BENCHMARK(BM_ReplyAsOneAction)->Unit(benchmark::kMicrosecond);

// The write the coalesced save makes for a record with 36 liking records and 10 gift kinds.
void BM_RecordSave(benchmark::State& state) {
    auto dir = benchDir("record");
    hl::FileRecordStore store(dir.string(), "data.dat", "heartline-record-v1");
    hl::GameData data = hl::GameData::fresh();
    for (int i = 0; i < 36; ++i) {
        data.LikingDegree.push_back({i < 18 ? "girl" : "boy", i % 18 + 1, 70, 0});
    }
    for (int id = 1; id <= 10; ++id)
        data.JingPinOwned.push_back({id, id * 3});
    data.cdkeys = {"SPRING2027", "WELCOME"};
    for (auto _ : state) {
        data.serverId++;
        store.save(hl::toJson(data));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);

}  // namespace
