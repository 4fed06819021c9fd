// Mutation fuzzing of the parsers of outside input (saved texts, the record file, settings and
// the command line): random byte edits of valid inputs must never crash or trip the sanitizers.
// Deterministic (fixed seed) so a failure reproduces.
#include <gtest/gtest.h>

#include <random>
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

namespace hl {
namespace {

class Mutator {
  public:
    explicit Mutator(unsigned seed) : rng_(seed) {}
    std::string operator()(std::string s) {
        int edits = 1 + static_cast<int>(rng_() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = s.empty() ? 0 : rng_() % (s.size() + 1);
            switch (rng_() % 4) {
                case 0:  // insert a random byte
                    s.insert(s.begin() + static_cast<long>(at), static_cast<char>(rng_() % 256));
                    break;
                case 1:  // delete
                    if (at < s.size()) s.erase(at, 1 + rng_() % 3);
                    break;
                case 2:  // flip
                    if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << (rng_() % 8)));
                    break;
                default:  // insert an interesting token
                    s.insert(at, kTokens[rng_() % kTokens.size()]);
            }
        }
        return s;
    }

  private:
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
            ASSERT_TRUE(NoticeQueue::parseEntry(NoticeQueue::entryText(e), back));
        }
    }
}

TEST(ParserFuzz, RecordFilesAndRecords) {
    Mutator mutate(2);
    FileRecordStore store("/nonexistent/", "data.dat", "k");
    GameData data = GameData::fresh();
    data.LikingDegree.push_back({"girl", 16, 70, 1});
    data.JingPinOwned.push_back({1, 5});
    const std::string sealed = store.seal(toJson(data));
    const std::string body = toJson(data).dump();
    for (int i = 0; i < kRounds; ++i) {
        (void)store.open(mutate(sealed));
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
    const std::string login =
        R"({"code":1000,"body":"{\"new_day\":true,\"exist\":false,\"id\":42}"})";
    const std::string redeem =
        R"({"code":"2000","body":"{\"success\":true,\"cdkey\":\"AB12CD\",)"
        R"(\"content\":[{\"type\":\"jewel\",\"num\":10},{\"type\":\"message\",\"num\":5}]}"})";
    auto previous = setLogSink([](const std::string&) {});
    for (int i = 0; i < kRounds; ++i) {
        t.game->httpRequest().onRequestFinished({true, 200, mutate(i % 2 ? login : redeem)});
        ASSERT_GE(t.dm().data().serverId, 0);
        ASSERT_GE(t.save().getDiamondsNums(), 0);
    }
    setLogSink(previous);
}

// The server's reading of requests: a mutated message is refused or read, never a crash.
TEST(ParserFuzz, ServerRequests) {
    Mutator mutate(5);
    const std::string seed =
        "code=2000&body=%7B%22platform%22%3A%22linux%22%2C%22version%22%3A%221%22%2C%22imei%22%3A"
        "%22u%22%2C%22id%22%3A3%2C%22extra%22%3A%7B%22cdkey%22%3A%22AB1234CD%22%7D%7D";
    int read = 0;
    for (int i = 0; i < kRounds * 3; ++i) {
        std::string error;
        if (server::parseRequest(mutate(seed), error)) ++read;
    }
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace hl
