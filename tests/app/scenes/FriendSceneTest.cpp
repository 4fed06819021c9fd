// The friend circle on a headless engine: rows from the circle record, ages, likes, the partner
// sex and the tutorial's seam.
#include <gtest/gtest.h>

#include "app/NoticeQueue.h"
#include "app/items/FriendsCircleItem.h"
#include "app/rules/AnswerDelivery.h"
#include "app/scenes/FriendScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "engine/runtime/Director.h"
#include "engine/widgets/ListView.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// What the friend circle tells the tutorial.
struct CircleGuide final : MainScreenGuide {
    // Not owned. The factory makes guides for the main screens, while the fixture's list they
    // write to stays the same one.
    std::vector<std::string>* calls;
    explicit CircleGuide(std::vector<std::string>* c) : calls(c) {}
    // Keeps the tutorial id and the row count at the moment of the call, so a call made before the
    // rows are in would show up as a smaller number.
    void circleLaidOut(MainScene&, FriendScene& circle, long long id) override {
        calls->push_back("laidOut" + std::to_string(id) + " rows " +
                         std::to_string(circle.list().getItemCount()));
    }
    void circleLiked(MainScene&, long long id) override {
        calls->push_back("liked" + std::to_string(id));
    }
};

// A test calls player() first, since it starts the game, then adds posts with publish() or writes
// the circle record itself, and opens the main screen and the circle last. Rows are named by
// position from 1, the newest on top.
class FriendSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& sheet : LoadingScene::spriteSheets())
            bed.engine().spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        bed.engine().spriteFrames().addSpriteFrames("img/ui_girl.plist", "img/ui_girl.png");
    }
    // A girl-cast player past the tutorial who has dated characters 1 to 3.
    void player() {
        bed.start();
        bed.save().setFirstLogin(false);
        bed.save().setRoleSex("girl");
        bed.save().setRoleName("小明");
        bed.save().setTalkList("girl", "1#2#3");
        bed.save().setGuideType(17);
        bed.save().setDiamondsNums(50);
        // Registered on the started game and before any MainScene is entered, so the main screen
        // gets the recording guide. bed.restart() needs the same registration again.
        registerMainScene(*bed.game, bed.app(), gamePages(),
                          [this] { return std::make_unique<CircleGuide>(&guideCalls); });
    }
    // Post `post` of `key` goes out now, as the discover page publishes it.
    void publish(const std::string& key, int post) {
        // Uses the clock at the moment of the call, so a test that needs posts of different ages
        // moves the clock between two calls.
        answer_delivery::publishCirclePost(bed.save(), bed.app().notices(), *bed.content,
                                           bed.clock.nowSeconds(), key, post);
    }
    MainScene& openMain() {
        bed.app().enterScene("MainScene", {3});
        bed.run(1.0 / 60);
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    // Opens the circle from the discover page and lets every row in.
    FriendScene& openCircle(MainScene& main) {
        EXPECT_TRUE(bed.tap("circleEntry"));
        auto* circle = dynamic_cast<FriendScene*>(main.curLayer());
        EXPECT_NE(circle, nullptr);
        // Rows are added one per frame; half a second is about 30 frames, plenty for the few posts
        // used here.
        bed.run(0.5);
        return *circle;
    }
    std::string text(const std::string& row, const std::string& name) {
        Node* r = bed.findAny(row);
        Node* n = r ? r->findByName(name) : nullptr;
        return n ? n->text() : "<none>";
    }

    GameSceneBed bed;
    // Lives in the fixture, so the record carries on across reopened main screens and a restart.
    std::vector<std::string> guideCalls;
};

TEST_F(FriendSceneTest, PostsListNewestFirstOneRowAFrameWithTheirAges) {
    player();
    struct Case {
        long long id;
        double ago;
        const char* age;
    };
    // Both sides of the unit changes: 0.4 s is raised to 1 second, 59 s is the last value in
    // seconds and 60 s the first in minutes, 86399 s is still 23 hours and 86400 s is a day.
    const Case cases[] = {{1, 0.4, "1秒前"},
                          {2, 59, "59秒前"},
                          {3, 60, "1分钟前"},
                          {4, 86399, "23小时前"},
                          {5, 86400, "1天前"}};
    const double now = bed.clock.now();
    std::string record;
    for (const Case& c : cases) {
        // Builds "1-1#2-1#3-1#4-1#5-1", character id and post number per entry. The order agrees
        // with the dates, from youngest to oldest.
        record += (record.empty() ? "" : "#") + std::to_string(c.id) + "-1";
        bed.save().setCirclePublishDate("girl", c.id, 1, std::to_string(now - c.ago));
    }
    bed.save().setCircleRecord("girl", record);
    MainScene& main = openMain();
    ASSERT_TRUE(bed.tap("circleEntry"));
    auto* circle = dynamic_cast<FriendScene*>(main.curLayer());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(main.titleText(), "朋友圈");
    EXPECT_EQ(bed.analytics->events.back(), "in_cof in_cof");
    // Checked with no frame run since the tap, so at most one row may be there. Two frames later
    // at most three of the five are in and the loader is still working.
    EXPECT_LE(circle->list().getItemCount(), 1u) << "rows come one per frame";
    bed.run(2.0 / 60);
    EXPECT_LE(circle->list().getItemCount(), 3u);
    EXPECT_TRUE(circle->loading());
    bed.run(0.2);
    EXPECT_FALSE(circle->loading());
    ASSERT_EQ(circle->list().getItemCount(), 5u);
    for (int k = 1; k <= 5; ++k) {
        // Rows count from 1, the array from 0.
        const Case& c = cases[k - 1];
        EXPECT_EQ(circle->row(k)->key(), (friend_circle::PostKey{c.id, 1}));
        EXPECT_EQ(text("post" + std::to_string(k), "ageText"), c.age) << c.ago;
        EXPECT_EQ(text("post" + std::to_string(k), "name"), "角色girl" + std::to_string(c.id));
    }
    EXPECT_EQ(text("post1", "postText"), "今天的第一束花/qt");
    // The guide hears of the layout once, after the last row, so it can rely on all five being
    // there.
    EXPECT_EQ(guideCalls, std::vector<std::string>{"laidOut17 rows 5"});
    // The ages stay as they were read.
    bed.run(2);
    EXPECT_EQ(text("post1", "ageText"), "1秒前");
}

TEST_F(FriendSceneTest, RowsMakeRoomForTheirTextAndPicture) {
    player();
    publish("girl1", 1);  // a picture
    publish("girl1", 2);  // text only
    MainScene& main = openMain();
    FriendScene& circle = openCircle(main);
    // Both posts carry the same clock time, and the one published later, the text-only post 2,
    // still takes the first row.
    FriendsCircleItem* textOnly = circle.row(1);
    FriendsCircleItem* withPicture = circle.row(2);
    ASSERT_TRUE(textOnly && withPicture);
    EXPECT_EQ(textOnly->getContentSize().height, 240);
    Node* pic = withPicture->findByName("postPic");
    ASSERT_NE(pic, nullptr);
    const Rect p = pic->getWorldBoundingBox();
    // The picture is limited to a width of 400; the extra half allows for float rounding after
    // scaling.
    EXPECT_LE(p.size.width, 400.5f);
    // A row is 240 high without a picture. A picture adds its own scaled height and 40 of spacing.
    EXPECT_FLOAT_EQ(withPicture->getContentSize().height, 240 + 40 + p.size.height);
    const Rect text = withPicture->findByName("postText")->getWorldBoundingBox();
    const Rect age = withPicture->findByName("ageText")->getWorldBoundingBox();
    // World y grows upwards, so a maxY below the other's minY means lying underneath. From the top
    // the order is text, picture, age.
    EXPECT_LT(p.maxY(), text.minY()) << "the picture sits under the text";
    EXPECT_GT(p.minY(), age.maxY()) << "and over the age";
    EXPECT_GE(text.maxY(), age.maxY());
}

TEST_F(FriendSceneTest, ALikePaysADiamondOnceAndSurvivesAReopenAndARestart) {
    player();
    publish("girl2", 1);
    // Makes girl3's post the newer one, so it is row 1 and girl2's is row 2. Liking row 2 then
    // shows that the like goes to the tapped post and not simply to the first.
    bed.clock.advance(30);
    publish("girl3", 1);
    MainScene& main = openMain();
    openCircle(main);
    EXPECT_TRUE(bed.visible("likeBtn1"));
    EXPECT_TRUE(bed.visible("likeBtn2"));
    EXPECT_FALSE(bed.visible("likeStrip"));

    ASSERT_TRUE(bed.tap("likeBtn2"));
    EXPECT_FALSE(bed.visible("likeBtn2"));
    EXPECT_TRUE(bed.visible("likeBtn1"));
    EXPECT_EQ(text("post2", "likeName"), "小明");
    EXPECT_TRUE(bed.findAny("post2")->findByName("likeStrip")->isVisible());
    EXPECT_TRUE(bed.save().getCircleDianZan("girl", 2, 1));
    EXPECT_FALSE(bed.save().getCircleDianZan("girl", 3, 1));
    // The player started with 50, so one like pays one diamond.
    EXPECT_EQ(bed.save().getDiamondsNums(), 51);
    EXPECT_EQ(bed.save().getAchNumByName("good"), 1);
    EXPECT_EQ(bed.analytics->bonuses.back(), "1 5");
    EXPECT_TRUE(bed.visible("diamondGain")) << "the main screen animates the gain";
    EXPECT_EQ(guideCalls.back(), "liked17");
    // Gives the gain animation time to finish before the number in the bar is read.
    bed.run(3);
    EXPECT_EQ(main.diamondsText(), "51");

    main.backEvent();
    bed.run(1.0 / 60);
    openCircle(main);
    EXPECT_FALSE(bed.visible("likeBtn2")) << "liked before: no button on reopening";
    EXPECT_TRUE(bed.findAny("post2")->findByName("likeStrip")->isVisible());

    // The restart comes an hour later, which also moves the age of the first row to "1小时前". The
    // like and the diamond must come from the stored save now, and reopening must not pay again.
    bed.restart(3600);
    registerMainScene(*bed.game, bed.app(), gamePages(),
                      [this] { return std::make_unique<CircleGuide>(&guideCalls); });
    MainScene& again = openMain();
    openCircle(again);
    EXPECT_FALSE(bed.visible("likeBtn2"));
    EXPECT_TRUE(bed.visible("likeBtn1"));
    EXPECT_EQ(text("post1", "ageText"), "1小时前");
    EXPECT_EQ(bed.save().getDiamondsNums(), 51);
}

TEST_F(FriendSceneTest, PostsOfTheOtherSexShowOnlyAfterTheSwitch) {
    player();
    bed.save().setTalkList("boy", "4");
    publish("boy4", 1);
    // Each partner sex has its own circle record. The post is stored under "boy" at once, while
    // the girl circle opened next stays empty.
    EXPECT_EQ(bed.save().getCircleRecord("boy"), "4-1");
    MainScene& main = openMain();
    openCircle(main);
    EXPECT_TRUE(bed.visible("circleEmpty"));
    EXPECT_EQ(bed.findAny("post1"), nullptr);

    // The settings panel switches the partner sex (its buttons pick the other one).
    main.backEvent();
    ASSERT_TRUE(bed.tap("settingBtn"));
    ASSERT_TRUE(bed.tap("girlBtn"));
    ASSERT_TRUE(bed.tap("saveBtn"));
    bed.run(0.5);
    ASSERT_EQ(bed.save().getRoleSex(), "boy");
    // Fetched again from the director, because saving the new sex may have put another main screen
    // in place of the first.
    auto* boyMain = dynamic_cast<MainScene*>(bed.director().runningScene());
    ASSERT_NE(boyMain, nullptr);
    ASSERT_TRUE(bed.tap("tab3"));
    openCircle(*boyMain);
    EXPECT_FALSE(bed.visible("circleEmpty"));
    EXPECT_EQ(text("post1", "name"), "角色boy4");
    EXPECT_TRUE(bed.visible("likeBtn1"));
}

TEST_F(FriendSceneTest, TheTutorialsLikeIsTheFirstRowsAndLeavingStopsTheLoader) {
    player();
    for (const char* key : {"girl1", "girl2", "girl3"})
        publish(key, 1);
    MainScene& main = openMain();
    // The guide calls below report this id, "laidOut10" and "liked10", and not the 17 that
    // player() stored.
    main.setGuideId(10);
    ASSERT_TRUE(bed.tap("circleEntry"));
    auto* circle = dynamic_cast<FriendScene*>(main.curLayer());
    ASSERT_NE(circle, nullptr);
    // Holds the circle past its removal from the main screen, so that loading() can still be asked
    // afterwards.
    auto kept = circle->shared_from_this();
    main.backEvent();  // left before the rows were in
    bed.run(0.2);
    EXPECT_FALSE(circle->loading());
    // A circle left before its rows were in must not report a layout: the guide would otherwise
    // point at a screen that is gone.
    EXPECT_TRUE(guideCalls.empty());

    FriendScene& again = openCircle(main);
    EXPECT_EQ(guideCalls, std::vector<std::string>{"laidOut10 rows 3"});
    again.likeFirstPost();
    EXPECT_TRUE(bed.save().getCircleDianZan("girl", 3, 1)) << "the newest post is the first row";
    EXPECT_FALSE(bed.visible("likeBtn1"));
    EXPECT_EQ(guideCalls.back(), "liked10");
    // The second call finds the post already liked: no diamond is added to the 51, and the guide
    // gets no second "liked" call, which keeps the list at two entries.
    again.likeFirstPost();
    EXPECT_EQ(bed.save().getDiamondsNums(), 51) << "a post pays once";
    EXPECT_EQ(guideCalls.size(), 2u);
}

}  // namespace
}  // namespace hl::test
