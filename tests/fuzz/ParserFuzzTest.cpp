// Mutation fuzzing of the parsers of outside input (saved texts, the record file, settings and
// the command line): random byte edits of valid inputs must never crash or trip the sanitizers.
// Deterministic (fixed seed) so a failure reproduces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameData.h"
#include "app/NoticeQueue.h"
#include "app/network/HttpRequest.h"
#include "app/rules/Conversation.h"
#include "app/rules/MessageList.h"
#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/record/RecordStore.h"
#include "server/Protocol.h"
#include "support/TestGame.h"
#include "update/CommandLine.h"
#include "update/ModuleArchive.h"
#include "update/ModuleList.h"
#include "update/ModuleSignature.h"

namespace hl {
namespace {

// Makes one to four random edits per call on its own copy of the text. The generator carries on
// from call to call, so an input depends on the seed and on all the calls before it; adding or
// reordering calls in a test changes the inputs that follow.
class Mutator {
  public:
    explicit Mutator(unsigned seed) : rng_(seed) {}
    std::string operator()(std::string s) {
        int edits = 1 + static_cast<int>(rng_() % 4);
        for (int e = 0; e < edits; ++e) {
            // Ranges from 0 to the size itself, so an insert can also append. Delete and flip need
            // an existing byte and do nothing at the end position or on an empty string.
            std::size_t at = s.empty() ? 0 : rng_() % (s.size() + 1);
            switch (rng_() % 4) {
                case 0:  // insert a random byte
                    s.insert(s.begin() + static_cast<long>(at), static_cast<char>(rng_() % 256));
                    break;
                case 1:  // delete
                    if (at < s.size()) s.erase(at, 1 + rng_() % 3);
                    break;
                case 2:  // flip
                    // Changes a single bit, so a digit may become another digit or a separator:
                    // '0' (0x30) with bit 0 flipped is '1', with bit 4 flipped it is a space.
                    if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << (rng_() % 8)));
                    break;
                default:  // insert an interesting token
                    s.insert(at, kTokens[rng_() % kTokens.size()]);
            }
        }
        return s;
    }

  private:
    // Texts that random bytes would rarely form: a number too large for 64 bits, one beyond the
    // range of a double (1e309), the first two bytes of a three-byte UTF-8 character, and JSON
    // punctuation.
    inline static const std::vector<std::string> kTokens = {
        "#",  "-",        "--",   "9999999999999999999999",
        "-1", "\xE5\xA5", "{",    "}",
        "[",  "\"",       "null", "1e309",
        " ",  "\n",       "\0",
    };
    std::mt19937 rng_;
};

constexpr int kRounds = 3000;

TEST(ParserFuzz, SavedNoticeTexts) {
    Mutator mutate(1);
    VirtualClock clock(1797998400);
    // Three entries joined by '#', their fields by '-'. The second field is the clock's own time
    // in the first entry, 400 less in the second and far in the past in the third.
    const std::string seed = "girl8-1797998400-30-0#boy3-1797998000-600-1#girl1-1-3-2";
    for (int i = 0; i < kRounds; ++i) {
        MemoryKeyValueStore kv;
        SaveStore save(kv, clock);
        save.setNoticeInfos(mutate(seed));
        NoticeQueue q(save, clock);
        q.StringToTableByNoticeInfos();
        q.updateTimes();
        if (q.getTableSize() > 0) q.removeTableBycharId(q.getTableCharId());
        for (const auto& e : q.pending()) {
            NoticeEntry back;
            // Whatever survived the damaged text must be writable in a form that parses again, or
            // the next load would lose it.
            ASSERT_TRUE(NoticeQueue::parseEntry(NoticeQueue::entryText(e), back));
        }
    }
}

TEST(ParserFuzz, RecordFilesAndRecords) {
    Mutator mutate(2);
    // Only seal and open are used, both on text in memory, so the folder need not exist.
    FileRecordStore store("/nonexistent/", "data.dat", "k");
    GameData data = GameData::fresh();
    data.LikingDegree.push_back({"girl", 16, 70, 1});
    data.JingPinOwned.push_back({1, 5});
    const std::string sealed = store.seal(toJson(data));
    // The plain JSON is edited as well as the sealed text: an edit to the sealed form is mostly
    // stopped by its check, while this one reaches the conversion to game data.
    const std::string body = toJson(data).dump();
    for (int i = 0; i < kRounds; ++i) {
        (void)store.open(mutate(sealed));
        // With exceptions turned off, a syntax error yields a discarded value instead of throwing,
        // so it has to be tested before use.
        auto json = nlohmann::json::parse(mutate(body), nullptr, false);
        if (!json.is_discarded()) (void)toJson(gameDataFromJson(json));
    }
}

TEST(ParserFuzz, KeysListsAndCommandLines) {
    Mutator mutate(3);
    VirtualClock clock(1797998400);
    for (int i = 0; i < kRounds; ++i) {
        (void)splitCharacterKey(mutate("girl18"));
        (void)message_list::cutUtf8(mutate("好好好好好好好好好好好好好好好好好好好"), 50);
        MemoryKeyValueStore kv;
        SaveStore save(kv, clock);
        // Set directly in the key-value store, beneath SaveStore, so its readers meet damaged text
        // that its own setters did not write.
        kv.set("girltalklist", mutate("3#5#7"));
        kv.set("smsnums", mutate("42"));
        save.moveTalkList("girl", 5);
        (void)save.getSmsNums();
        (void)message_list::countUnread(save, "girl");
        std::string error;
        (void)parseCommandLine(
            {mutate("--window"), mutate("640x1136"), mutate("--now"), mutate("1797998400")}, error);
    }
}

// The game's handling of server answers: whatever arrives, the record keeps a sane state.
TEST(ParserFuzz, ServerAnswersInTheGame) {
    Mutator mutate(4);
    test::TestGame t;
    t.start();
    // The body is a JSON text inside a JSON string, so one edit can break the outer document, or
    // leave it valid and break only the inner one.
    const std::string login =
        R"({"code":1000,"body":"{\"new_day\":true,\"exist\":false,\"id\":42}"})";
    const std::string redeem =
        R"({"code":"2000","body":"{\"success\":true,\"cdkey\":\"AB12CD\",)"
        R"(\"content\":[{\"type\":\"jewel\",\"num\":10},{\"type\":\"message\",\"num\":5}]}"})";
    auto previous = setLogSink([](const std::string&) {});
    for (int i = 0; i < kRounds; ++i) {
        // Odd rounds send the login answer, even rounds the redeem answer. The same game takes
        // them all, so each answer acts on the state the earlier ones left.
        t.game->httpRequest().onRequestFinished({true, 200, mutate(i % 2 ? login : redeem)});
        ASSERT_GE(t.dm().data().serverId, 0);
        ASSERT_GE(t.save().getDiamondsNums(), 0);
    }
    setLogSink(previous);
}

// The server's reading of requests: a mutated message is refused or read, never a crash.
TEST(ParserFuzz, ServerRequests) {
    Mutator mutate(5);
    // A form whose body is percent-encoded JSON (%7B is '{', %22 a quote). Edits can hit the
    // form's separators, an escape or the JSON beneath.
    const std::string seed =
        "code=2000&body=%7B%22platform%22%3A%22linux%22%2C%22version%22%3A%221%22%2C%22imei%22%3A"
        "%22u%22%2C%22id%22%3A3%2C%22extra%22%3A%7B%22cdkey%22%3A%22AB1234CD%22%7D%7D";
    int read = 0;
    for (int i = 0; i < kRounds * 3; ++i) {
        std::string error;
        if (server::parseRequest(mutate(seed), error)) ++read;
    }
    // Shows that some of the 9000 mutated requests still get through; otherwise the test would
    // exercise refusals alone.
    EXPECT_GT(read, 0);
}

// The update server's module lists and version files, and the packages themselves: mutated,
// they are parsed, checked and unpacked without a crash, and an unpacked one stays in its folder.
TEST(ParserFuzz, UpdateListsVersionFilesAndPackages) {
    Mutator mutate(7);
    const std::string list =
        R"([{"id": 1, "version": "1.2.10", "server_path": "packages/a.zip", "local_path": "res/a"},
            {"id": "b", "version": "1.0.1", "server_path": "p", "local_path": "res/b"}])";
    for (int i = 0; i < kRounds; ++i) {
        // Both sides are damaged independently, so the comparison meets mismatched lists. A failed
        // parse passes on a discarded value, which moduleListFromJson has to accept.
        auto server = moduleListFromJson(nlohmann::json::parse(mutate(list), nullptr, false));
        auto local = moduleListFromJson(nlohmann::json::parse(mutate(list), nullptr, false));
        for (const auto& m : modulesToUpdate(server, local))
            recordModule(local, m);
        (void)moduleListToJson(local).dump();
    }
    const UpdateKeyPair key = generateUpdateKey();
    ModuleVersionFile file{"content", "1.0.1",        "packages/content-1.0.1.zip",
                           100,       sha256Hex("x"), ""};
    // Signing comes before toJson, so that the text to be mutated carries the signature.
    ASSERT_TRUE(signVersionFile(file, key.secretHex));
    const std::string signedText = file.toJson().dump();
    int verified = 0;
    for (int i = 0; i < kRounds; ++i) {
        auto parsed =
            ModuleVersionFile::fromJson(nlohmann::json::parse(mutate(signedText), nullptr, false));
        if (parsed && versionFileSigned(*parsed, key.publicHex)) ++verified;
    }
    // The limit is 300 of 3000, not zero, because some edits leave the content as it was: a space
    // between JSON tokens, or a delete that falls at the very end.
    EXPECT_LT(verified, kRounds / 10) << "a changed version file almost never verifies";

    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("hl-fuzz-zip-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "from" / "csb");
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the package is built.
    std::ofstream(root / "from" / "chat.json") << R"({"girl1": {"1": ["hello"]}})";
    std::ofstream(root / "from" / "csb" / "a.csb") << "{}";
    std::string error;
    ASSERT_TRUE(buildModulePackage((root / "from").string(), (root / "m.zip").string(), error));
    std::stringstream bytes;
    bytes << std::ifstream(root / "m.zip", std::ios::binary).rdbuf();
    const std::string package = bytes.str();
    // A tenth of the usual rounds, 300, as each may write files. All unpack into the same folder,
    // over what earlier rounds left.
    for (int i = 0; i < kRounds / 10; ++i)
        (void)installModulePackage(mutate(package), (root / "download" / "res").string());
    // Packages unpack two levels below root, so an entry named ../../x would land at root/x and
    // fail here. EXPECT lets the walk go on past a stray path and reach the clean-up.
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().string();
        const bool inside = path.rfind((root / "from").string(), 0) == 0 ||
                            path.rfind((root / "download").string(), 0) == 0 ||
                            e.path() == root / "m.zip";
        EXPECT_TRUE(inside) << path;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace hl
