// Number and list values of the save store as the game's rules read them at start and on every
// screen: "key<TAB>value" lines of a damaged or hand-edited save. Whatever they hold, the rules
// read them, and the list operations rewrite them, without a crash.
#include "app/NoticeQueue.h"
#include "app/rules/AnswerDelivery.h"
#include "app/rules/Contacts.h"
#include "app/rules/Conversation.h"
#include "app/rules/Discovery.h"
#include "app/rules/FriendCircle.h"
#include "app/rules/MessageList.h"
#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"
#include "fuzz/FuzzTarget.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "support/TestGame.h"

// The store, clock and rules are built anew for each input, so a failing input reproduces alone.
HL_FUZZ_TARGET(save_values) {
    using namespace hl;
    fuzz::silenceConsole();
    VirtualClock clock(1797998400);
    MemoryKeyValueStore kv;
    std::string_view rest = input;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The last line may lack a newline: substr with npos takes all that remains, and an empty
        // rest ends the loop. "a", tab, "1", newline, "b" stores a = 1, then skips "b" for want of
        // a tab.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        // Splits at the first tab; later tabs stay in the value.
        kv.set(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    }
    SaveStore save(kv, clock);
    test::FixtureContent content;
    // Lines for girl 2, the character whose conversation is opened at the end.
    content.lines["girl2"][1] = {"你好"};
    content.lines["girl2"][2] = {"嗨", "10"};
    content.lines["girl2"][3] = {"嗯", "5"};
    content.lines["girl2"][4] = {"哦", "-5"};
    (void)save.getSmsNums();
    (void)save.getDiamondsNums();
    (void)save.getGuideType();
    (void)save.getIconId();
    (void)save.getAchNumByName("friend");
    (void)save.getAchLevelByName("friend");
    SmsEnergy sms(save, clock);
    (void)sms.catchUp();
    (void)sms.refillTick();
    (void)sms.counterText();
    NoticeQueue notices(save, clock);
    notices.StringToTableByNoticeInfos();
    // A fixed seed makes the draws depend on the input alone.
    const auto random = seededRandom(7);
    for (const std::string sex : {"girl", "boy"}) {
        (void)message_list::countUnread(save, sex);
        (void)discovery::sweepPool(save, sex);
        (void)discovery::storedFinds(save, sex);
        (void)discovery::drawShakeFind(save, sex, save.getShakeCounts(sex), random);
        // The posts come from the stored circle record, so damaged keys travel on into
        // publishTime.
        for (const auto& post : friend_circle::postKeys(save.getCircleRecord(sex)))
            (void)friend_circle::publishTime(save, sex, post, clock.now());
        // These reads come before the list changes below, so they see the lists as the input gave
        // them.
        for (int id = 1; id <= 3; ++id) {
            (void)save.findPosByList(sex, id);
            (void)answer_delivery::awaitsAnswer(save, sex, id);
            (void)message_list::repliesInstantly(save, sex, id);
            (void)contacts::maxImpression(save, sex, id);
            (void)contacts::profileImpression(save, sex, id);
            (void)save.getCountDownByFailId(sex, id);
        }
        // Each operation parses a stored list and may write it back, so the conversation below
        // starts from the rewritten lists.
        save.moveTalkList(sex, 2);
        save.removeTalkList(sex, 3);
        save.addKeepList(sex, 4);
        save.removeLostList(sex, 5);
        save.removeSweepChatIds(sex, 6);
        save.removeRemainChatIds(sex, 7);
    }
    // Shares the store, notices and SMS counter used above, including whatever those calls
    // changed.
    Conversation date({save, notices, content, sms}, "girl", 2, false, {30, 60});
    (void)date.awaitingAnswer();
    (void)date.options();
    (void)date.bestButton();
    (void)date.coverAtEntry();
    // A choice is made only at a regular stage, but delivery is tried either way, so it also runs
    // with no choice made just before.
    if (date.isRegularStage()) (void)date.choose(1);
    (void)date.deliverAnswer();
}
