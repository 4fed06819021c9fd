// An action that changes both the save store and the data record survives a kill at any of its
// writes: the next start has all of it or none of it. Every state the two files pass through is
// kept and started from, as a kill right after that write would leave them.
#include <gtest/gtest.h>

#include <functional>

#include "app/GameData.h"
#include "app/items/ContentTables.h"
#include "app/network/HttpRequest.h"
#include "app/rules/Gifts.h"
#include "platform/shell/Shell.h"
#include "support/TestGame.h"

namespace hl {
namespace {

struct Files {
    std::map<std::string, std::string> store;
    std::optional<nlohmann::json> record;
};

struct TwoFileAction {
    const char* name;
    std::function<void(test::TestGame&)> prepare;  // before the action, written in full
    std::function<void(test::TestGame&)> run;
    // Whether the started game shows the action whole (true), not at all (false); anything
    // else fails the test.
    std::function<std::optional<bool>(test::TestGame&)> done;
};

TEST(KilledActions, AnActionOverBothFilesIsKeptWholeOrNotAtAllWhereverItStops) {
    const GiftItem rose{1, "玫瑰", 10, "jp_rose.png", -5, 12, ""};
    const std::vector<TwoFileAction> actions{
        {"a gift bought", [](test::TestGame&) {},
         [&](test::TestGame& t) {
             gifts::PurchaseGuard guard;
             ASSERT_EQ(gifts::buy(t.save(), t.dm(), rose, guard, 100).result,
                       gifts::BuyResult::Bought);
         },
         [](test::TestGame& t) -> std::optional<bool> {
             const long long diamonds = t.save().getDiamondsNums();
             const int roses = gifts::owned(t.dm(), 1);
             if (diamonds == 490 && roses == 1) return true;
             if (diamonds == 500 && roses == 0) return false;
             return std::nullopt;
         }},
        {"the rating rewarded",
         [](test::TestGame& t) {
             t.dm().data().Appraisal = 1;
             t.dm().data().Appraisal_time = t.clock.nowSeconds() - 20;
         },
         [](test::TestGame& t) { t.shell->listener()->onAppraisal(); },
         [](test::TestGame& t) -> std::optional<bool> {
             const long long diamonds = t.save().getDiamondsNums();
             const int appraisal = t.dm().data().Appraisal;
             if (diamonds == 560 && appraisal == 2) return true;
             if (diamonds == 500 && appraisal == 1) return false;
             return std::nullopt;
         }},
        {"a code redeemed", [](test::TestGame&) {},
         [](test::TestGame& t) {
             t.game->httpRequest().handCDKeyMsg(
                 {{"success", true},
                  {"cdkey", "QA42-1"},
                  {"content", nlohmann::json::array({{{"type", "jewel"}, {"num", 10}}})}});
         },
         [](test::TestGame& t) -> std::optional<bool> {
             const long long diamonds = t.save().getDiamondsNums();
             const bool noted = t.dm().data().cdkeys == std::vector<std::string>{"QA42-1"};
             if (diamonds == 510 && noted) return true;
             if (diamonds == 500 && t.dm().data().cdkeys.empty()) return false;
             return std::nullopt;
         }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        test::TestGame t;
        t.start();
        t.save().setDiamondsNums(500);
        action.prepare(t);
        t.dm().saveData(true);
        std::vector<Files> states{{t.kv.committedValues(), t.records.stored}};
        auto keep = [&] { states.push_back({t.kv.committedValues(), t.records.stored}); };
        t.failing.onDurable = keep;
        t.onRecordSaved = keep;
        action.run(t);
        t.run(2);  // a save put off comes too
        t.failing.onDurable = {};
        t.onRecordSaved = {};
        ASSERT_GE(states.size(), 2u);
        for (std::size_t i = 0; i < states.size(); ++i) {
            test::TestGame after;
            for (const auto& [key, value] : states[i].store)
                after.kv.set(key, value);
            after.records.stored = states[i].record;
            after.start();
            const std::optional<bool> done = action.done(after);
            ASSERT_TRUE(done.has_value()) << "torn when stopped after write " << i;
            if (i + 1 == states.size()) {
                EXPECT_TRUE(*done) << "the finished action is kept";
            }
        }
    }
}

}  // namespace
}  // namespace hl
