// The start-up, first-login and main screens with the message list, on a headless engine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/items/TalkItem.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/FirstLoginScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "engine/runtime/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/ListView.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// Plays the screens on simulated time: a test writes the save, enters a scene, steps frames with
// bed.run and then reads nodes, the save or the raw key-value store. The helpers share the one
// bed, so a started game and its save must exist before openMain builds the screen. After that, a
// change to the save reaches the screen through a queued notice, an explicit refresh call or the
// screen's own ticking, and the tests below tell these paths apart.
class MainScreensTest : public ::testing::Test {
  protected:
    // The sheets the loading scene registers.
    void SetUp() override { bed.loadSpriteSheets(); }
    // A returning player of the girl cast with the given message list.
    void returningPlayer(const std::string& talkList) {
        bed.startReturning();
        // The list is character ids joined by "#", in row order from the top: "1#2#3" gives rows
        // 1, 2 and 3.
        bed.save().setTalkList("girl", talkList);
    }
    // `page` is the tab to open and `code` the sub-page inside it: openMain(4, 3) lands on the
    // shop's third sub-page. The reference belongs to the running scene, so it must not be used
    // after a scene change.
    MainScene& openMain(int page = 1, int code = 1) {
        bed.app().enterScene("MainScene", {page, code});
        bed.run(1.0 / 60);
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    // The conversation of girl `id` waits for its answer (the player has replied).
    void awaitingAnswer(int id) {
        const std::string n = std::to_string(id);
        // The stored list begins with 1, so this makes it "1#2", an even length, which means the
        // player spoke last. When the answer arrives, the 3 set as curIndex is appended and the
        // list reads "1#2#3".
        bed.save().setProcessByNPC("girl", "process" + n, 2);
        bed.save().setCurIndexByNPC("girl", "curIndex" + n, 3);
    }
    std::vector<int> rowOrder(MainScene& main) {
        std::vector<int> ids;
        for (const auto& row : main.talklayer()->itemlists())
            ids.push_back(row->charId());
        return ids;
    }
    // Drags a finger from `from` to `to` over `seconds`, one move a frame.
    void drag(Vec2 from, Vec2 to, double seconds) {
        // At 60 frames a second 0.3 s becomes 18 moves. The minimum of 1 means that even a
        // duration shorter than a frame produces a move that ends at `to`.
        const int frames = std::max(1, static_cast<int>(seconds * 60));
        // All three touch calls carry the id 99, so the director sees one finger.
        bed.director().touchBegan(99, from);
        for (int i = 1; i <= frames; ++i) {
            // A frame runs before each move, so time passes between the touch events as it would
            // under a real finger.
            bed.run(1.0 / 60);
            bed.director().touchMoved(99, from + (to - from) * (static_cast<float>(i) / frames));
        }
        bed.director().touchEnded(99, to);
        bed.run(1.0 / 60);
    }
    // Gives the unread count as shown, or "" when the badge is hidden or the label is absent, so
    // tests compare both states with one string. The && binds tighter than the ?:, so the label is
    // read after both checks have passed.
    std::string badge() {
        auto* text = bed.findAny("unreadCount");
        return bed.visible("unreadBadge") && text ? text->text() : "";
    }

    GameSceneBed bed;
};

// Walks through the refusals in order (no partner, blank name, listed word) before the accepted
// name, on one scene, so it also shows that a refusal leaves the form usable.
TEST_F(MainScreensTest, FirstLoginRefusesMissingChoiceAndBlankNameThenSavesEverything) {
    bed.start();
    bed.app().enterScene("FirstLoginScene");
    bed.run(1.0 / 60);
    auto* scene = dynamic_cast<FirstLoginScene*>(bed.director().runningScene());
    ASSERT_NE(scene, nullptr);

    ASSERT_TRUE(bed.tap("enterBtn"));  // no partner sex chosen: the frames pulse, nothing saved
    EXPECT_GT(bed.findAny("select1")->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(bed.tap("boyBtn"));
    // The later tap wins: the girl figure replaces the boy, and "girl" is what role_sex holds at
    // the end.
    ASSERT_TRUE(bed.tap("girlBtn"));
    EXPECT_TRUE(bed.visible("girlFigure"));
    EXPECT_FALSE(bed.visible("boyFigure"));
    ASSERT_TRUE(bed.tap("nameField"));
    EXPECT_FALSE(bed.visible("nameHint"));
    // textFocus() is the field that took the focus from the tap above, so typing needs that tap
    // first.
    bed.director().textFocus()->insertText("   ");
    ASSERT_TRUE(bed.tap("enterBtn"));  // a blank name stays
    EXPECT_EQ(bed.app().runningSceneName(), "FirstLoginScene");
    // The key must be absent, not merely "true": a refused entry writes nothing for it.
    EXPECT_FALSE(bed.kv.get("first_login").has_value());

    // A library word inside a longer name empties the field at "return"; the hint comes back.
    bed.director().textFocus()->insertText("小坏蛋词们");
    bed.director().textFocus()->submit();
    EXPECT_EQ(scene->name(), "");
    EXPECT_TRUE(bed.visible("nameHint"));

    ASSERT_TRUE(bed.tap("nameField"));
    // The text has 17 characters: a space, ten numerals and six more. The cut at 12 keeps the
    // space, the ten and one more, so the limit counts characters and not UTF-8 bytes, and the
    // leading space is stored too.
    bed.director().textFocus()->insertText(" 一二三四五六七八九十十一十二十三");
    EXPECT_EQ(scene->name(), " 一二三四五六七八九十十");  // 12 characters at most
    ASSERT_TRUE(bed.tap("enterBtn"));
    EXPECT_EQ(bed.app().runningSceneName(), "MainScene");
    EXPECT_EQ(bed.kv.get("role_name").value_or(""), " 一二三四五六七八九十十");
    EXPECT_EQ(bed.kv.get("role_sex").value_or(""), "girl");
    EXPECT_EQ(bed.kv.get("first_login").value_or(""), "false");
    EXPECT_EQ(bed.kv.get("soundenable").value_or(""), "true");
    EXPECT_EQ(bed.kv.get("icon_id").value_or(""), "1");
    // Both casts get their first contact, whichever partner was chosen.
    EXPECT_EQ(bed.kv.get("girltalklist").value_or(""), "1");
    EXPECT_EQ(bed.kv.get("boytalklist").value_or(""), "1");
    ASSERT_NE(bed.app().dm().getJpOwnedTbl(1), nullptr);
    EXPECT_EQ(bed.app().dm().getJpOwnedTbl(2)->num, 5);
}

TEST_F(MainScreensTest, FirstLoginFiguresLoopAndFollowTheChoice) {
    bed.start();
    bed.app().enterScene("FirstLoginScene");
    bed.run(1.0 / 60);
    auto* girl = dynamic_cast<SkeletonAnimation*>(bed.findAny("girlFigure"));
    auto* boy = dynamic_cast<SkeletonAnimation*>(bed.findAny("boyFigure"));
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(boy, nullptr);
    EXPECT_FLOAT_EQ(girl->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(boy->getScale(), 0.8f);
    for (auto* figure : {girl, boy}) {
        // Generated art plays its loop; a missing figure is a console line and an empty node.
        if (figure->isLoaded()) {
            EXPECT_EQ(figure->getCurrentAnimation(), "animation");
        } else {
            EXPECT_TRUE(bed.logged("[Skeleton:load]")) << "no console line for a missing figure";
        }
    }
    // The clock comparison is made for a loaded figure alone, since an empty node has no animation
    // to advance.
    if (girl->isLoaded()) {
        const float t0 = girl->getCurrentTime();
        bed.run(0.5);
        EXPECT_GT(girl->getCurrentTime(), t0);
    }
    ASSERT_TRUE(bed.tap("boyBtn"));
    EXPECT_TRUE(bed.visible("boyFigure"));
    EXPECT_FALSE(bed.visible("girlFigure"));
}

TEST_F(MainScreensTest, LoadingGoesToFirstLoginThenToTheMainScreenOnASecondStart) {
    bed.start();
    bed.app().run();
    // Steps simulated frames until the scene is reached, but limits the wait by 20 seconds of real
    // time, so a load that never ends fails the test instead of hanging it. The short sleep gives
    // other threads a chance to run between frames.
    auto reach = [&](const std::string& name) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (bed.app().runningSceneName() != name && std::chrono::steady_clock::now() < until) {
            bed.run(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return bed.app().runningSceneName() == name;
    };
    EXPECT_EQ(bed.app().runningSceneName(), "LoadingScene");
    ASSERT_TRUE(reach("FirstLoginScene"));
    for (const auto& path : LoadingScene::imageList()) {  // every image there is, in the cache
        // Disk and cache must agree both ways: a file that exists must be cached, and a path
        // without a file must leave no texture behind, just a console line.
        const bool exists = bed.engine().files().fullPathFor(path).has_value();
        EXPECT_EQ(bed.engine().textures().find(path) != nullptr, exists) << path;
        if (!exists) {
            EXPECT_TRUE(bed.logged(path)) << "no console line for " << path;
        }
    }
    // A picture the main screen does not show at first: its size known, its pixels read when it
    // is first drawn.
    auto later = bed.engine().textures().find("Ani/singleAni/skeleton.png");
    ASSERT_TRUE(later);
    // Must be asked before image() below, because that call is what brings the pixels in.
    EXPECT_FALSE(later->holdsPixels());
    EXPECT_GT(later->width(), 0);
    // Four bytes a pixel: a 64 by 32 picture would hold 8192. The width is widened first so the
    // product is computed as size_t.
    EXPECT_EQ(later->image().pixels.size(),
              static_cast<std::size_t>(later->width()) * later->height() * 4);
    // The first read of the pixels must not be reported as a reload.
    EXPECT_FALSE(bed.logged("[Texture:reload]"));
    // Leaving off the first letter lets the search match both "Advert" and "advert".
    for (const auto& call : bed.shell->calls)  // no banner during a first start's loading
        EXPECT_EQ(call.find("dvert"), std::string::npos) << call;
    // The first-login form was reached but not filled in, so the test writes what it would have
    // saved. The second start then has a finished login and a contact to show.
    bed.save().setFirstLogin(false);
    bed.save().setTalkList("girl", "1");
    bed.restart(60);
    bed.app().run();
    ASSERT_TRUE(reach("MainScene"));
    bed.run(0.1);
    EXPECT_TRUE(bed.visible("talkItem1"));
}

// Three girls wait for an answer but two notices are queued, so row 1 sinks to the bottom without
// becoming unread.
TEST_F(MainScreensTest, ReplyNoticesMoveTheirRowsToTheTopAndCountUnread) {
    returningPlayer("1#2#3");
    awaitingAnswer(1);
    awaitingAnswer(2);
    awaitingAnswer(3);
    MainScene& main = openMain();
    EXPECT_EQ(badge(), "");
    EXPECT_EQ((std::vector<int>{1, 2, 3}), rowOrder(main));
    bed.app().addTableBycharId("girl2", 3);
    bed.app().addTableBycharId("girl3", 3);
    bed.app().addTableBycharId("boy4", 3);  // the other cast: recorded, nothing on screen
    // Written after the notice was queued but before it falls due, so delivery has to read the
    // process at that moment.
    bed.save().setProcessByNPC("boy", "process4", 2);
    // Just past the 3 second delay, so all three notices are due together and are handled in the
    // order they were queued: row 2 goes to the top, then row 3 above it.
    bed.run(3.1);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), rowOrder(main));  // the later one ends on top
    EXPECT_EQ(badge(), "2");
    EXPECT_EQ(bed.kv.get("girlnewmessage").value_or(""), "2");
    // No curIndex was set for this character, so the line appended to "1#2" is 1, where the girls
    // get the 3 set by awaitingAnswer.
    EXPECT_EQ(bed.kv.get("boyprocess4").value_or(""), "1#2#1");
    EXPECT_TRUE(main.talklayer()->item(3)->isNew());
}

// A circle post that falls due first must not hold up the answers behind it.
TEST_F(MainScreensTest, AnAnswerDueWithACirclePostArrivesOnTheMainScreen) {
    returningPlayer("1#2");
    awaitingAnswer(2);
    MainScene& main = openMain();
    bed.app().addTableBycharId("girl1", 3, 1);  // circle post 1 of girl1, queued first
    bed.app().addTableBycharId("girl2", 3);
    bed.run(3.1);
    EXPECT_EQ((std::vector<int>{2, 1}), rowOrder(main));
    // The answer was added to "1#2" although the post queued ahead of it fell due at the same
    // time.
    EXPECT_EQ(bed.kv.get("girlprocess2").value_or(""), "1#2#3");
    EXPECT_EQ(badge(), "2") << "girl1 has spoken first too";
    // The discover page publishes due posts every frame, whichever tab is showing.
    EXPECT_EQ(bed.save().getCircleRecord("girl"), "1-1");
    EXPECT_EQ(bed.app().getTableSize(), 0);
    EXPECT_EQ(bed.app().getNoticeInfoPos("girl1", 2), 1) << "her next post is queued";
}

// Covers two jobs of relaodSmsAndDiaUI: delivering queued answers early, and showing how many
// diamonds were gained since the last refresh.
TEST_F(MainScreensTest, RewardRefreshDeliversEveryPendingAnswerAndRollsTheDiamonds) {
    returningPlayer("1#2#3");
    awaitingAnswer(1);
    awaitingAnswer(2);
    awaitingAnswer(3);
    bed.save().setDiamondsNums(20);
    MainScene& main = openMain();
    // These delays are far longer than the simulated time that passes here, so it is the refresh
    // that delivers the answers, not the clock.
    bed.app().addTableBycharId("girl2", 600);
    bed.app().addTableBycharId("girl3", 900);
    bed.save().setDiamondsNums(50);
    main.relaodSmsAndDiaUI();
    // No frame has run since the refresh, so delivery happens inside the call. The count is 2
    // because girl1 has no notice queued.
    EXPECT_EQ(badge(), "2");
    // The stored queue is emptied too; otherwise the same answers could come a second time when
    // their delays ran out.
    EXPECT_EQ(bed.kv.get("noticeinfo").value_or(""), "");
    EXPECT_TRUE(bed.visible("diamondGain"));
    bed.run(1.2);  // the gain flies to the counter, then the roll starts
    EXPECT_TRUE(main.rolling());
    bed.save().setDiamondsNums(51);  // a like during the roll: only the new gain shows
    main.relaodSmsAndDiaUI();
    // The gain is measured from the last refresh: 51 - 50 = 1, not 51 - 20 = 31, even though the
    // counter is still rolling towards 50.
    EXPECT_EQ(bed.findAny("gainText")->text(), "x1");
    bed.run(3);
    EXPECT_FALSE(main.rolling());
    EXPECT_EQ(main.diamondsText(), "51");
}

TEST_F(MainScreensTest, FailedRowsCountDownThenOfferANewDate) {
    returningPlayer("1#2");
    bed.save().setLostList("girl", "1#2");
    const long long now = bed.clock.nowSeconds();
    // Started 6000 s ago out of 7200, so 1200 s remain and the row reads 00:20:00. Row 1 gets no
    // start time.
    bed.save().setCountDownByFailId("girl", 2, now - 100 * 60);  // 120 minutes: 20 left
    MainScene& main = openMain();
    TalkItem* row1 = main.talklayer()->item(1);
    TalkItem* row2 = main.talklayer()->item(2);
    EXPECT_EQ(row1->failText(), "点击重新再约");  // failed_cd 0: at once
    // The failed row's grey reaches round its portrait.
    EXPECT_EQ(row1->findByName("portraitCorners")->getColor(), row1->findByName("bg")->getColor());
    EXPECT_EQ(row2->failText(), "00:20:00后重新再约");
    bed.run(1);
    EXPECT_EQ(row2->failText(), "00:19:59后重新再约");
    // After the first second 1199 remain, so these 1200 run one past the end. The row must then
    // stop its countdown and hold 0, not go negative.
    bed.run(20 * 60);
    EXPECT_EQ(row2->failText(), "点击重新再约");
    EXPECT_FALSE(row2->countdownRunning());
    EXPECT_EQ(row2->ltimes(), 0);
}

TEST_F(MainScreensTest, AnEmptyListSaysSoAndLeadsToTheDiscoverPage) {
    returningPlayer("");
    MainScene& main = openMain();
    // An empty talk list builds no ListView at all, so code that uses listView() has to allow for
    // null.
    EXPECT_EQ(main.talklayer()->listView(), nullptr);
    ASSERT_TRUE(bed.visible("talkEmpty"));
    EXPECT_EQ(bed.find("talkEmptyText")->text(), "暂无聊天信息");
    ASSERT_TRUE(bed.tap("talkEmptyBtn"));
    // The button turns the page with an animation; half a second lets it finish.
    bed.run(0.5);
    EXPECT_EQ(main.pageIndex(), 3);
    EXPECT_TRUE(bed.visible("findLayer"));
}

// Guards against a counter that keeps its own number: one that still counted from 30 would write
// 31 at the next refill and lose the exchanged messages.
TEST_F(MainScreensTest, SmsExchangeDuringARefillIsNotOverwritten) {
    returningPlayer("1");
    bed.save().setSmsNums(30);
    bed.save().setSmsSaveDate(bed.clock.nowSeconds() - 100);
    MainScene& main = openMain();
    EXPECT_TRUE(main.smsCounter().refillRunning());
    // The save changes without any refresh call, and the counter must pick it up by itself within
    // the next second.
    bed.save().setSmsNums(40);  // the shop's exchange of 10
    bed.run(1);
    EXPECT_EQ(main.smsCounter().shownCount(), 40);
    bed.run(500);
    // By now 601 s have passed since the saved date, and one message has been added to the
    // exchanged total: 40 + 1.
    EXPECT_EQ(main.smsCounter().shownCount(), 41);
}

TEST_F(MainScreensTest, TheListScrollsWithoutOpeningARowAndATapOpensTheConversation) {
    std::string list;
    // Builds "1#2#...#18", with the separator left out before the first id. Eighteen rows are more
    // than the list shows at once, so it can scroll.
    for (int n = 1; n <= 18; ++n)
        list += (n > 1 ? "#" : "") + std::to_string(n);
    returningPlayer(list);
    bed.save().addKeepList("girl", 3);
    std::vector<std::pair<int, bool>> entered;  // (character, instant) of each conversation
    // Replaces the conversation screen with an empty scene that records its arguments. It has to
    // be registered before any row is touched, and `entered` is captured by reference, so it must
    // outlive the scenes.
    bed.app().registerScene("GameScene", [&](const SceneArgs& a) {
        entered.emplace_back(sceneArgInt(a, 0), std::get<bool>(a.at(1)));
        return BuiltScene{Scene::create(), nullptr};
    });
    MainScene& main = openMain();
    ListView* lv = main.talklayer()->listView();
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->getItemCount(), 18u);
    const float top = bed.findAny("talkItem1")->getWorldBoundingBox().maxY();

    drag({320, 400}, {320, 800}, 0.3);  // a drag that starts on a row scrolls the list
    bed.run(1);
    // The finger travels 400 up, so row 1 must have risen by more than 300 once the list has
    // settled.
    EXPECT_GT(bed.findAny("talkItem1")->getWorldBoundingBox().maxY(), top + 300);
    EXPECT_TRUE(entered.empty()) << "a scroll opened a conversation";
    EXPECT_FALSE(main.talklayer()->item(4)->isPressed());

    // Brings row 3 back to where a tap can reach it after the scroll.
    lv->jumpToTop();
    ASSERT_TRUE(bed.tap("talkItem3"));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], std::make_pair(3, true)) << "a kept contact answers at once";
}

TEST_F(MainScreensTest, TheShopEntriesTurnThePageTheTabsSwitchAtOnce) {
    returningPlayer("1");
    MainScene& main = openMain();
    main.pushSmsAdLayer();
    bed.run(0.15);  // halfway through the turn both pages show
    EXPECT_TRUE(bed.visible("page1"));
    EXPECT_TRUE(bed.visible("page4"));
    // Page n rests at -(n - 1) * 640, so page 1 is at 0 and page 4 at -1920. A value strictly
    // between them shows that the turn is still under way.
    const float x = main.pageView().getInnerContainerPosition().x;
    EXPECT_LT(x, 0);
    EXPECT_GT(x, -3 * 640);
    bed.run(0.2);
    EXPECT_FALSE(bed.visible("page1"));
    EXPECT_TRUE(bed.visible("page4"));
    EXPECT_FLOAT_EQ(main.pageView().getInnerContainerPosition().x, -3 * 640);
    EXPECT_EQ(main.pageIndex(), 4);
    EXPECT_EQ(main.shopSubPage(), 3);
    // No frames are stepped here before the checks, so an animated switch would still show both
    // pages and fail.
    ASSERT_TRUE(bed.tap("tab1"));  // tabs switch without the animation
    EXPECT_TRUE(bed.visible("talkItem1"));
    EXPECT_FALSE(bed.visible("page4"));
    EXPECT_FLOAT_EQ(main.pageView().getInnerContainerPosition().x, 0);
}

TEST_F(MainScreensTest, TabsSubScreensAndArguments) {
    returningPlayer("1");
    MainScene& main = openMain(4, 3);
    EXPECT_EQ(main.pageIndex(), 4);
    EXPECT_EQ(main.shopSubPage(), 3);
    bed.run(0.4);
    EXPECT_TRUE(bed.visible("page4"));
    EXPECT_FALSE(bed.visible("page1"));
    EXPECT_EQ(main.titleText(), "商城");
    ASSERT_TRUE(bed.tap("tab2"));
    EXPECT_EQ(main.titleText(), "通讯录");
    EXPECT_TRUE(bed.visible("page2"));
    ASSERT_TRUE(bed.tap("settingBtn"));
    EXPECT_EQ(main.titleText(), "设置");
    EXPECT_TRUE(bed.visible("backBtn"));
    // A sub-screen hides the tab buttons and shows the back button; closing it reverses both and
    // sets curLayer() back to null.
    EXPECT_FALSE(bed.visible("mainbtns"));
    ASSERT_TRUE(bed.tap("backBtn"));
    EXPECT_EQ(main.titleText(), "通信录");  // the second title list
    EXPECT_TRUE(bed.visible("mainbtns"));
    EXPECT_EQ(main.curLayer(), nullptr);
    // The diamond counter leads to shop sub-page 2, while the SMS counter leads to 3.
    ASSERT_TRUE(bed.tap("diamondBtn"));
    EXPECT_EQ(main.pageIndex(), 4);
    EXPECT_EQ(main.shopSubPage(), 2);
    EXPECT_EQ(g_MainScene(), &main);
}

// A page that counts what the main screen asks of it.
struct CountingPage final : Node, MainPage {
    int updates = 0, reloads = 0, stops = 0;
    std::vector<int> codes;
    void update() override { ++updates; }
    void reloadView() override { ++reloads; }
    void gotoPage(int code) override { codes.push_back(code); }
    void stop() override { ++stops; }
};

struct CountingGuide final : MainScreenGuide {
    // Not owned: the test's vector outlives the guide, so the calls can be read whatever becomes
    // of the scene.
    std::vector<std::string>* calls;
    explicit CountingGuide(std::vector<std::string>* c) : calls(c) {}
    // The id goes into this entry alone; the other calls ignore theirs, so the expected list stays
    // independent of the guide id.
    void entered(MainScene&, long long id) override {
        calls->push_back("entered" + std::to_string(id));
    }
    void tabSelected(MainScene&, int tab, long long) override {
        calls->push_back("tab" + std::to_string(tab));
    }
    void subScreenOpened(MainScene&, long long) override { calls->push_back("opened"); }
    void subScreenClosed(MainScene&, long long) override { calls->push_back("closed"); }
};

TEST_F(MainScreensTest, RegisteredPagesAndTheGuideSeamGetTheScreensCalls) {
    returningPlayer("1");
    // Stays null until the screen is built and the factory runs. The test's own reference keeps
    // the page alive after the main scene is left, which is why `stops` can still be read at the
    // end.
    std::shared_ptr<CountingPage> shop;
    // Starts from the game's pages and puts a counting page on tab 4, so the other tabs keep their
    // real content.
    MainPages pages = gamePages();
    pages.add(4, [&shop](MainScene&, GameContext&, float height) {
        shop = std::make_shared<CountingPage>();
        shop->setContentSize({640, height});
        return shop;
    });
    std::vector<std::string> calls;
    // Has to come before openMain, since the pages and the guide are made when the scene is
    // entered.
    registerMainScene(*bed.game, bed.app(), pages,
                      [&calls] { return std::make_unique<CountingGuide>(&calls); });
    MainScene& main = openMain();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(main.pageContent(4), shop.get());
    EXPECT_NE(main.talklayer(), nullptr);  // the game's own page stays on tab 1
    bed.run(0.5);
    // Half a second at 60 frames a second is 30 updates, though tab 4 is not the page on show.
    EXPECT_GE(shop->updates, 30);

    ASSERT_TRUE(bed.tap("smsBtn"));
    EXPECT_EQ(shop->codes, std::vector<int>{3});
    main.relaodSmsAndDiaUI();
    EXPECT_EQ(shop->reloads, 1);
    main.setGuideId(7);
    EXPECT_EQ(main.guideId(), 7);
    ASSERT_TRUE(bed.tap("tab2"));
    ASSERT_TRUE(bed.tap("settingBtn"));
    ASSERT_TRUE(bed.tap("backBtn"));
    // The SMS button also changed the page, yet it adds no "tab" entry: the guide hears of taps on
    // the tab buttons, not of page turns started elsewhere.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"entered" + std::to_string(bed.save().getGuideType()),
                                        "tab2", "opened", "closed"}));
    // Leaving for another scene must stop the page exactly once; the half second covers the scene
    // change.
    ASSERT_TRUE(bed.app().enterScene("GameScene", {1, false}));
    bed.run(0.5);
    EXPECT_EQ(shop->stops, 1);
}

}  // namespace
}  // namespace hl::test
