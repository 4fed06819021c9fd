// The game server's SQLite store without HTTP: a login of a known player (a lookup) and a
// registration (a write, synced to disk with the others waiting), from one and from many
// threads at once, as the request threads call them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/SqliteServerStore.h"

namespace hl::server {
namespace {

const PlayerInfo kInfo{"linux", "1.0", "", "bench"};
const std::string kToday = "2026-12-25";

// One store for all threads of a run, with a hundred players registered.
struct Shared {
    std::string dir;
    std::unique_ptr<SqliteServerStore> store;
    std::int64_t firstId = 0;
};
std::mutex sharedMutex;
Shared* shared = nullptr;

Shared& open() {
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (!shared) {
        char pattern[] = "/tmp/hl-store-bench-XXXXXX";
        auto* s = new Shared;
        s->dir = mkdtemp(pattern);
        s->store = std::make_unique<SqliteServerStore>(s->dir);
        s->firstId = s->store->login(0, kInfo, kToday).id;
        for (int i = 1; i < 100; ++i)
            s->store->login(0, kInfo, kToday);
        shared = s;
    }
    return *shared;
}

void close(const benchmark::State& state) {
    if (state.thread_index() != 0) return;
    std::lock_guard<std::mutex> lock(sharedMutex);
    shared->store.reset();
    std::filesystem::remove_all(shared->dir);
    delete shared;
    shared = nullptr;
}

void BM_StoreLoginKnown(benchmark::State& state) {
    Shared& s = open();
    std::int64_t id = s.firstId + state.thread_index() * 37 % 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store->login(id, kInfo, kToday));
        id = s.firstId + (id - s.firstId + 1) % 100;
    }
    state.SetItemsProcessed(state.iterations());
    close(state);
}
BENCHMARK(BM_StoreLoginKnown)->ThreadRange(1, 16)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreRegister(benchmark::State& state) {
    Shared& s = open();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.store->login(0, kInfo, kToday));
    state.SetItemsProcessed(state.iterations());
    close(state);
}
BENCHMARK(BM_StoreRegister)->ThreadRange(1, 64)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl::server
