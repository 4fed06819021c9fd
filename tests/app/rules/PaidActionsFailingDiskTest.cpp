// A purchase, a claim, an exchange or a find on a disk that refuses writes: nothing of it is
// kept (no diamonds spent, no SMS, no gift, no find), the store and the record are as before, and
// the player is told once.
#include <gtest/gtest.h>

#include <functional>

#include "app/GameData.h"
#include "app/items/ContentTables.h"
#include "app/rules/Achievements.h"
#include "app/rules/Discovery.h"
#include "app/rules/Gifts.h"
#include "app/rules/SmsExchange.h"
#include "support/TestGame.h"

namespace hl {
namespace {

// One row of the table. run performs the action on the given game and passes on the rule's own
// answer, so a refused write must show in what the rule reports as well as in the stored data.
struct PaidAction {
    const char* name;
    std::function<bool(test::TestGame&)> run;  // true when the rule reported the action done
};

// Each action runs twice in a game of its own, first with writes refused and then with them
// allowed. The second run must succeed from the same state, which shows that the disk alone
// stopped the first one and that the failure left nothing behind to block a retry.
TEST(PaidActionsOnAFullDisk, NothingIsSpentNothingIsGainedAndThePlayerIsTold) {
    const GiftItem rose{1, "玫瑰", 10, "jp_rose.png", -5, 12, ""};
    const Achievement diamonds{
        7, "diamond", "钻石", {{{"一", 1, 5}, {"二", 500, 10}, {"三", 900, 20}}}};
    const std::vector<Achievement> table{diamonds};
    const std::vector<PaidAction> actions{
        {"gift",
         [&](test::TestGame& t) {
             // A new guard for each run: both buy at time 100, and a shared guard could refuse the
             // second as too soon.
             gifts::PurchaseGuard guard;
             return gifts::buy(t.save(), t.dm(), rose, guard, 100).result ==
                    gifts::BuyResult::Bought;
         }},
        {"sms exchange", [](test::TestGame& t) { return exchangeSms(t.save(), 2).done; }},
        {"claim",
         [&](test::TestGame& t) { return AchievementRules(t.save(), table).claim(7).claimed; }},
        {"scan",
         [](test::TestGame& t) {
             // Filled in by the rule and not checked here; the balance is read from the save
             // instead.
             long long balance = 0;
             return discovery::payScan(t.save(), "girl", balance) == discovery::Payment::Paid;
         }},
        {"reshake",
         [](test::TestGame& t) {
             long long balance = 0;
             return discovery::payReshake(t.save(), "girl", balance) == discovery::Payment::Paid;
         }},
        {"shake find",
         [](test::TestGame& t) {
             return discovery::acceptShakeFind(t.save(), "girl", 4, 1797998400);
         }},
        {"unlock",
         [](test::TestGame& t) {
             long long balance = 0;
             return discovery::startDate(t.save(), *t.analytics, "girl", 12,
                                         discovery::CardMode::Unlock, 1797998400,
                                         balance) == discovery::Payment::Paid;
         }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        test::TestGame t;
        t.start();
        // 500 covers the price of each action in the table, so a refusal cannot come from a lack
        // of diamonds.
        t.save().setDiamondsNums(500);
        t.save().setTalkList("girl", "1");
        t.save().setSweepChatIds("girl", "12#13");
        t.dm().saveData(true);
        int dialogs = 0;
        // Counts the dialogs and checks that each text begins with the word for the save data, so
        // a message about something else fails the test.
        t.game->globals().showDialogFn = [&](const std::string& text) {
            ++dialogs;
            EXPECT_EQ(text.rfind("存档", 0), 0u) << text;
        };
        // Copies taken once the setup is written out in full. Without the forced save above, a
        // pending change from the setup could later look like a trace of the action.
        const auto storeBefore = t.kv.values();
        const auto recordBefore = t.records.stored;

        t.failing.failing = true;
        EXPECT_FALSE(action.run(t)) << "reported as done";
        t.failing.failing = false;

        EXPECT_EQ(t.kv.values(), storeBefore);
        EXPECT_EQ(t.records.stored, recordBefore);
        EXPECT_EQ(t.save().getDiamondsNums(), 500);
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(action.run(t)) << "the same action once the disk has room again";
        // Each of these actions changes at least one stored key, so an equal store would mean
        // success was reported with nothing written.
        EXPECT_NE(t.kv.values(), storeBefore);
    }
}

}  // namespace
}  // namespace hl
