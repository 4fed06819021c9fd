// The record file "data.dat": its header and MAC, then the record's JSON read into the game's
// data and written back. Whatever the file holds, it is refused or read without a crash, and a
// record read from it seals and opens again unchanged.
#include <cstdlib>

#include "app/GameData.h"
#include "fuzz/FuzzTarget.h"
#include "platform/record/RecordStore.h"

HL_FUZZ_TARGET(record) {
    using namespace hl;
    fuzz::silenceConsole();
    const FileRecordStore store("/nonexistent/", "data.dat", "heartline-record-v1");
    const std::string bytes(input);
    (void)store.open(bytes);
    // The body after the header, as if its MAC had held: what a damaged but sealed record reads.
    const auto newline = bytes.find('\n');
    const std::string body = newline == std::string::npos ? bytes : bytes.substr(newline + 1);
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) return;
    const nlohmann::json written = toJson(gameDataFromJson(json));
    const auto reopened = store.open(store.seal(written));
    if (!reopened || toJson(gameDataFromJson(*reopened)) != written) std::abort();
}
