// The contacts, the detail card, the friend profile and the gift box on a headless engine.
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/GameData.h"
#include "app/layers/DetailLayer.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/GiftBox.h"
#include "app/layers/JingPinShop.h"
#include "app/layers/KeepLayer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "app/utils/SaveStore.h"
#include "engine/runtime/Director.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

class FriendsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& sheet : LoadingScene::spriteSheets())
            bed.engine().spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        bed.engine().spriteFrames().addSpriteFrames("img/ui_girl.plist", "img/ui_girl.png");
    }
    // A girl-cast player past the tutorial with these contacts.
    void player(const std::string& keepList, const std::string& talkList = "1") {
        bed.start();
        bed.save().setFirstLogin(false);
        bed.save().setRoleSex("girl");
        bed.save().setTalkList("girl", talkList);
        bed.save().setText("girlkeeplist", keepList);
        bed.save().setGuideType(101);
        bed.app().registerScene("GameScene", [this](const SceneArgs& a) {
            entered.push_back(sceneArgInt(a, 0));
            return BuiltScene{Scene::create(), nullptr};
        });
    }
    void liking(int id, int degree, int date) {
        auto& list = bed.app().dm().data().LikingDegree;
        for (auto& r : list) {
            if (r.sex == "girl" && r.roleId == id) {
                r.degree = degree, r.date = date;
                return;
            }
        }
        list.push_back({"girl", id, degree, date});
    }
    // The main screen on `page`; with page 2 and a character, that character's profile on top.
    MainScene& openMain(int page = 2, int charId = 0) {
        bed.app().enterScene("MainScene", {page, charId});
        bed.run(1.0 / 60);
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    KeepLayer& contacts(MainScene& main) { return *dynamic_cast<KeepLayer*>(main.pageContent(2)); }
    std::string text(const std::string& name) {
        Node* n = bed.find(name);
        return n ? n->text() : "";
    }
    // The text of the first child with one (a toast frame's label).
    std::string textIn(const std::string& name) {
        Node* n = bed.find(name);
        if (!n) return "";
        for (const auto& child : n->getChildren())
            if (!child->text().empty()) return child->text();
        return "";
    }
    // The visible node `name` inside the row of character `id`.
    Node* inRow(int id, const std::string& name) {
        Node* row = bed.find("keepItem" + std::to_string(id));
        Node* n = row ? row->findByName(name) : nullptr;
        return n && n->isEffectivelyVisible() ? n : nullptr;
    }
    int helpBubbles() {
        int count = 0;
        for (const auto& child : bed.director().runningScene()->getChildren())
            count += child->getName() == "helpBubble";
        return count;
    }

    // The profile of `id` opened from the contacts: row tap, then the personal-space button.
    FriendInfo* openProfile(MainScene& main, int id) {
        Vec2 c = bed.find("keepItem" + std::to_string(id))->getWorldBoundingBox().center();
        bed.tapAt(40, c.y);  // on the icon, clear of the degree's touch area
        bed.run(0.3);
        EXPECT_NE(dynamic_cast<DetailLayer*>(main.curLayer()), nullptr);
        EXPECT_TRUE(bed.tap("spaceBtn"));
        bed.run(1.0);
        return dynamic_cast<FriendInfo*>(bed.find("friendInfo"));
    }
    void own(int id, int num) {
        auto& owned = bed.app().dm().data().JingPinOwned;
        owned.erase(std::remove_if(owned.begin(), owned.end(),
                                   [id](const GiftEntry& e) { return e.id == id; }),
                    owned.end());
        if (num > 0) owned.push_back({id, num});
    }
    int owned(int id) {
        const GiftEntry* e = bed.app().dm().getJpOwnedTbl(id);
        return e ? e->num : 0;
    }
    // Opens the box and gives one gift of `id`.
    void giveFromBox(int id) {
        ASSERT_TRUE(bed.tap("giftBtn"));
        bed.run(0.3);
        ASSERT_TRUE(bed.tap("gift" + std::to_string(id))) << id;
        bed.run(0.3);
        ASSERT_TRUE(bed.tap("Button_3"));
        bed.run(0.1);
    }

    GameSceneBed bed;
    std::vector<int> entered;
};

TEST_F(FriendsTest, ContactsListTheLastDatedFirstWithImpressionAndLikingDegree) {
    player("3#17#21");
    bed.save().setMaxImpression("girl", 3, 100);
    bed.save().setMaxImpression("girl", 17, 73);
    bed.save().setMaxImpression("girl", 21, 70);
    liking(17, 55, 2);
    liking(21, 55, 3);
    MainScene& main = openMain();
    KeepLayer& page = contacts(main);
    ASSERT_EQ(page.keepList().size(), 3u);
    EXPECT_EQ(page.keepList()[0]->charId(), 21);
    EXPECT_EQ(page.keepList()[1]->charId(), 17);
    EXPECT_EQ(page.keepList()[2]->charId(), 3);
    // Row order on the screen follows: 21 above 17 above 3.
    EXPECT_GT(bed.find("keepItem21")->getWorldBoundingBox().minY(),
              bed.find("keepItem17")->getWorldBoundingBox().minY());
    EXPECT_GT(bed.find("keepItem17")->getWorldBoundingBox().minY(),
              bed.find("keepItem3")->getWorldBoundingBox().minY());

    // A perfect score shows its mark and no percentage; the others their percentage.
    EXPECT_NE(inRow(3, "perfectMark"), nullptr);
    EXPECT_EQ(inRow(3, "impText"), nullptr);
    EXPECT_EQ(inRow(17, "impText")->text(), "73%");
    // Only characters above 15 show the degree; below 60 with its arrow.
    EXPECT_EQ(inRow(3, "degreeText"), nullptr);
    EXPECT_EQ(inRow(17, "degreeText")->text(), "愉悦度：55");
    EXPECT_NE(inRow(17, "degreeArrow"), nullptr);
    // Two bad-mood days are not yet a bad mood; three are.
    EXPECT_EQ(page.item(17)->bgType(), 1);
    EXPECT_EQ(page.item(21)->bgType(), 2);
    // The round icon's corners are the row's own colour, white or grey.
    const auto cornersMatchRow = [&](int id) {
        return inRow(id, "iconCorners")->getColor() == inRow(id, "bg")->getColor();
    };
    EXPECT_TRUE(cornersMatchRow(17));
    EXPECT_TRUE(cornersMatchRow(21));
    EXPECT_NE(inRow(17, "bg")->getColor(), inRow(21, "bg")->getColor());

    // The help bubble tells the bad-mood days; a second row's bubble replaces the first.
    Node* area = inRow(17, "degreeArea");
    ASSERT_NE(area, nullptr);

    Vec2 c = area->getWorldBoundingBox().center();
    bed.tapAt(c.x, c.y);
    bed.run(0.3);
    EXPECT_EQ(text("bubbleTitle"), "累计连续坏心情天数：2");
    c = inRow(21, "degreeArea")->getWorldBoundingBox().center();
    bed.tapAt(c.x, c.y);
    bed.run(0.3);
    EXPECT_EQ(helpBubbles(), 1);
    EXPECT_EQ(text("bubbleTitle"), "累计连续坏心情天数：3");
    // It stays 3 s, fades and leaves the slot empty.
    bed.run(3.8);
    EXPECT_EQ(helpBubbles(), 0);
    EXPECT_EQ(main.imageFrame(), nullptr);

    // A gift lifted 21 to 60 while the page is shown: white again, no arrow.
    liking(21, 60, 3);
    page.refreshUI();
    EXPECT_EQ(page.item(21)->bgType(), 1);
    EXPECT_TRUE(cornersMatchRow(21));
    EXPECT_EQ(inRow(21, "degreeText")->text(), "愉悦度：60");
    EXPECT_EQ(inRow(21, "degreeArrow"), nullptr);
}

TEST_F(FriendsTest, NoContactsShowTheEmptyPageAndBadStoredValuesAreClamped) {
    player("");
    openMain();
    EXPECT_TRUE(bed.visible("keepEmpty"));
    EXPECT_TRUE(bed.visible("keepEmptyFrame"));
    EXPECT_NE(text("keepEmptyText").find("成功约到后，TA就会出现在你的通讯录列表里"),
              std::string::npos);
    EXPECT_FALSE(bed.visible("keepList"));
    bed.stop();

    // Out-of-range values in the store and the record never reach the screen as they are.
    player("x#17#18");
    bed.save().setMaxImpression("girl", 17, 250);
    bed.save().setText("girlmaximpression18", "abc");
    liking(17, 400, -5);
    MainScene& main = openMain();
    KeepLayer& page = contacts(main);
    ASSERT_EQ(page.keepList().size(), 2u);
    EXPECT_NE(inRow(17, "perfectMark"), nullptr);
    EXPECT_EQ(inRow(17, "degreeText")->text(), "愉悦度：100");
    EXPECT_EQ(inRow(18, "impText")->text(), "0%");
    EXPECT_EQ(inRow(18, "degreeText")->text(), "愉悦度：0");  // no record: degree 0
    EXPECT_TRUE(bed.logged("[KeepLayer:list]"));
    EXPECT_TRUE(bed.logged("[KeepLayer:impression]"));
}

TEST_F(FriendsTest, ARecordWithLikingDegreesAndGiftCountsOutOfRangeLoadsClamped) {
    player("17#18");
    nlohmann::json record = toJson(bed.app().dm().data());
    record["LikingDegree"] =
        nlohmann::json::array({{{"sex", "girl"}, {"roleId", 17}, {"degree", 1e20}, {"date", -4}},
                               {{"sex", "girl"}, {"roleId", 18}, {"degree", "很高"}, {"date", 2}}});
    record["JingPinOwned"] = nlohmann::json::array(
        {{{"id", 1}, {"num", 1e15}}, {{"id", 2}, {"num", -3}}, {{"id", 3}, {"num", "x"}}});
    bed.stop();  // the orderly exit writes the record: the damaged one is put in after it
    bed.records.stored = record;
    bed.start();
    const LikingDegreeRecord* a = bed.app().dm().getLikingDegree("girl", 17);
    const LikingDegreeRecord* b = bed.app().dm().getLikingDegree("girl", 18);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->degree, 100);
    EXPECT_EQ(a->date, 0);
    EXPECT_EQ(b->degree, 0);
    EXPECT_EQ(b->date, 2);
    EXPECT_EQ(owned(1), 99999);
    EXPECT_EQ(owned(2), 0);
    EXPECT_EQ(owned(3), 0);
    EXPECT_TRUE(bed.logged("[DataManager:load]"));
}

TEST_F(FriendsTest, TheDailyRefreshShowsOnTheContactsRows) {
    player("17#18");
    liking(17, 70, 0);
    liking(18, 40, 2);
    bed.app().dm().data().refreshDate = bed.app().dm().dayStamp();
    bed.app().dm().saveData(true);
    bed.restart(86400);
    // The loading screen makes the day change; the main screen is entered from there.
    bed.app().enterScene("LoadingScene");
    bed.run(1.0 / 60);
    MainScene* main = &openMain();
    // 70 was re-rolled to one of 20..60 with no bad-mood day; 40 kept its value, a third day.
    const std::string rolled = inRow(17, "degreeText")->text();
    EXPECT_TRUE(rolled == "愉悦度：20" || rolled == "愉悦度：30" || rolled == "愉悦度：40" ||
                rolled == "愉悦度：50" || rolled == "愉悦度：60")
        << rolled;
    EXPECT_EQ(contacts(*main).item(17)->bgType(), 1);
    EXPECT_EQ(inRow(18, "degreeText")->text(), "愉悦度：40");
    EXPECT_EQ(contacts(*main).item(18)->bgType(), 2);
}

TEST_F(FriendsTest, TheDetailCardsActionButtonChatsRedatesOrIsAbsent) {
    player("16#17#18", "1#17");
    bed.save().setMaxImpression("girl", 16, 100);
    bed.save().setMaxImpression("girl", 17, 80);
    bed.save().setMaxImpression("girl", 18, 75);
    bed.save().setImpression("girl", 18, 40);
    MainScene* main = &openMain();
    auto openCard = [&](int id) {
        main->backEvent();
        bed.run(0.1);
        Vec2 c = bed.find("keepItem" + std::to_string(id))->getWorldBoundingBox().center();
        bed.tapAt(40, c.y);
        bed.run(0.3);
        EXPECT_EQ(main->titleText(), "详细信息");
    };
    // A perfect date: no action button; the space still opens.
    openCard(16);
    EXPECT_FALSE(bed.visible("actionBtn"));
    // A running conversation: "发消息" back to it, nothing reset.
    openCard(17);
    EXPECT_NE(text("actionBtn").find("发消息"), std::string::npos);
    ASSERT_TRUE(bed.tap("actionBtn"));
    bed.run(0.3);
    EXPECT_EQ(entered, std::vector<int>{17});
    EXPECT_EQ(bed.save().getTalkList("girl"), "1#17");
    // A contact whose conversation has ended: a new date from the first line.
    main = &openMain();
    openCard(18);
    EXPECT_EQ(text("actionBtn").find("发消息"), std::string::npos);
    ASSERT_TRUE(bed.tap("actionBtn"));
    bed.run(0.3);
    EXPECT_EQ(entered.back(), 18);
    EXPECT_EQ(bed.save().getTalkList("girl"), "1#17#18");
    EXPECT_EQ(bed.save().getImpression("girl", 18), 0);
    EXPECT_EQ(bed.save().getCurIndexByNPC("girl", "curIndex18"), 1);
    EXPECT_EQ(bed.analytics->events.back(), "girl18 role_againtimes");
}

TEST_F(FriendsTest, FromAConversationTheCardKeepsTheSpaceClosedUntilTheDate) {
    player("", "1#5");
    bed.app().registerScene(
        "GameScene", [this](const SceneArgs& a) { return GameScene::build(*bed.game, a, {}); });
    bed.open(5);
    auto* scene = dynamic_cast<GameScene*>(bed.director().runningScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(bed.tap("charAvatar"));
    bed.run(0.1);
    ASSERT_NE(dynamic_cast<DetailLayer*>(scene->cardLayer()), nullptr);
    EXPECT_EQ(text("titleText"), "详细信息");
    EXPECT_NE(text("actionBtn").find("发消息"), std::string::npos);
    ASSERT_TRUE(bed.tap("spaceBtn"));
    bed.run(0.15);
    EXPECT_EQ(textIn("detailToast"), "攻略后才能看哦！");
    EXPECT_FALSE(bed.visible("friendInfo"));
    ASSERT_TRUE(bed.tap("picBtn"));
    bed.run(0.3);
    EXPECT_TRUE(bed.visible("roleIntro"));
}

TEST_F(FriendsTest, TheProfileShowsTheRankFigureAndTheLoveStoryOnlyAfterAPerfectDate) {
    struct Case {
        long long stored;
        const char* imp;
        const char* rank;
        bool loves;
    };
    for (const Case& c : {Case{70, "70%", "50%", false}, Case{73, "73%", "62%", false},
                          Case{100, "100%", "99%", true}, Case{0, "70%", "50%", false},
                          Case{250, "70%", "50%", false}}) {
        player("17");
        bed.save().setMaxImpression("girl", 17, c.stored);
        liking(17, 70, 0);
        MainScene& main = openMain();
        FriendInfo* page = openProfile(main, 17);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(text("impText"), c.imp) << c.stored;
        EXPECT_EQ(text("rankText"), c.rank) << c.stored;
        if (c.stored == 0 || c.stored > 100) {
            EXPECT_EQ(bed.save().getMaxImpression("girl", 17), 70);  // stored back
        }
        ASSERT_TRUE(bed.tap("tab3"));
        bed.run(0.2);
        EXPECT_EQ(text("lovesText") == "初恋是美院的学长。", c.loves) << c.stored;
        bed.stop();
    }
}

TEST_F(FriendsTest, GiftsRaiseTheDegreeAndLiftABadMoodAtSixty) {
    bed.random = [](int low, int) { return low; };  // the lowest draws: a doll gives 3
    player("17");
    liking(17, 54, 3);
    own(4, 3);  // dolls: 3 to 10
    own(7, 1);  // a watch: 30
    MainScene& main = openMain();
    FriendInfo* page = openProfile(main, 17);
    ASSERT_NE(page, nullptr);
    // In bad mood: dimmed, chat and zoom locked, the gift button usable.
    EXPECT_TRUE(page->grey());
    EXPECT_TRUE(bed.visible("badMoodVeil"));
    EXPECT_TRUE(bed.visible("giftBtn"));
    bed.press("zoomInBtn", 0.5);
    EXPECT_FLOAT_EQ(page->picScale(), 1.42f);
    // A doll that stays below 60: the number only.
    giveFromBox(4);
    EXPECT_EQ(page->LdTbl()->degree, 57);
    EXPECT_EQ(page->LdTbl()->date, 3);
    EXPECT_TRUE(page->grey());
    EXPECT_EQ(owned(4), 2);
    bed.run(1.5);
    // A second reaches exactly 60: the look returns, the days start again.
    giveFromBox(4);
    EXPECT_EQ(page->LdTbl()->degree, 60);
    EXPECT_EQ(page->LdTbl()->date, 0);
    EXPECT_FALSE(page->grey());
    EXPECT_FALSE(bed.visible("badMoodVeil"));
    // The contacts row followed while the page was up.
    EXPECT_EQ(contacts(main).item(17)->bgType(), 1);
    bed.run(1.5);
    // Past 100 the degree stops; the animation shows the gain drawn.
    liking(17, 98, 1);
    giveFromBox(7);
    EXPECT_EQ(page->LdTbl()->degree, 100);
    EXPECT_EQ(page->LdTbl()->date, 1);  // below 3 it is kept
    EXPECT_EQ(owned(7), 0);
    bed.run(1.05);
    EXPECT_EQ(text("giftGainNum"), "30");
    bed.run(1.5);
    ASSERT_TRUE(bed.tap("likingBg"));
    bed.run(0.3);
    EXPECT_NE(textIn("likingFrame").find("当前愉悦度：100%"), std::string::npos);
    // At 100 nothing more is taken.
    bed.run(4);
    giveFromBox(4);
    bed.run(0.15);
    EXPECT_EQ(textIn("toast"), "好感度已百分百！");
    EXPECT_EQ(owned(4), 1);
    EXPECT_TRUE(bed.visible("giftPop"));
    // Closed, the box leaves the profile usable: its close button closes it.
    ASSERT_TRUE(bed.tap("Button_2"));
    ASSERT_TRUE(bed.tap("Image_14"));
    bed.run(0.1);
    EXPECT_FALSE(bed.visible("giftBox"));
    // The lifted mood gave the zoom back.
    bed.press("zoomInBtn", 0.5);
    EXPECT_GT(page->picScale(), 1.42f);
    ASSERT_TRUE(bed.tap("closeBtn"));
    bed.run(0.1);
    EXPECT_FALSE(bed.visible("friendInfo"));
}

TEST_F(FriendsTest, TheBoxDropsAnEmptyKindAndKeepsTheGiftWhenTheRecordCannotBeSaved) {
    player("17");
    liking(17, 40, 0);
    own(1, 1);
    own(2, 2);
    own(3, 1);
    MainScene& main = openMain();
    FriendInfo* page = openProfile(main, 17);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(bed.tap("giftBtn"));
    bed.run(0.3);
    const float secondX = bed.find("gift2")->getWorldBoundingBox().center().x;
    EXPECT_EQ(text("giftCount2"), "2");
    // The record cannot be written: the gift stays, the player is told.
    bed.records.refuseSaves = true;
    ASSERT_TRUE(bed.tap("gift1"));
    bed.run(0.3);
    ASSERT_TRUE(bed.tap("Button_3"));
    bed.run(0.15);
    EXPECT_EQ(owned(1), 1);
    EXPECT_EQ(page->LdTbl()->degree, 40);
    EXPECT_EQ(textIn("toast"), "礼物没有送出，请稍后再试");
    bed.records.refuseSaves = false;
    bed.run(1.5);
    ASSERT_TRUE(bed.tap("Button_3"));
    bed.run(2.5);
    EXPECT_EQ(owned(1), 0);
    EXPECT_FALSE(bed.visible("giftBox"));
    // The last rose is gone: the puddings move up to the first place.
    ASSERT_TRUE(bed.tap("giftBtn"));
    bed.run(0.3);
    EXPECT_FALSE(bed.visible("gift1"));
    EXPECT_LT(bed.find("gift2")->getWorldBoundingBox().center().x, secondX);
    // While the box is open the picture neither drags nor reacts.
    const Vec2 before = page->background()->getPosition();
    bed.drag({100, 300}, {300, 500}, 0.3);
    bed.run(0.1);
    EXPECT_EQ(page->background()->getPosition(), before);
}

TEST_F(FriendsTest, DragAndZoomStayWithinThePicturesEdgesAndLimits) {
    player("17");
    liking(17, 100, 0);
    MainScene& main = openMain();
    FriendInfo* page = openProfile(main, 17);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->reactionsActive());
    EXPECT_FLOAT_EQ(page->picScale(), 1.42f);
    bed.press("zoomInBtn", 2.0);
    EXPECT_FLOAT_EQ(page->picScale(), 3.0f);
    // A long drag stops where the picture's edge meets the screen's.
    bed.drag({90, 300}, {630, 1000}, 0.5);
    bed.run(0.1);
    Node* bg = page->background();
    const float half = bg->getContentSize().width * bg->getScale() / 2;
    EXPECT_NEAR(bg->getPositionX() - half, 0, 0.5);
    bed.press("zoomOutBtn", 2.0);
    EXPECT_FLOAT_EQ(page->picScale(), 1.42f);
    EXPECT_EQ(bg->getPosition(), Vec2(320, main.getContentSize().height / 2));
}

TEST_F(FriendsTest, TheBoxShopControlOpensTheGiftShopFromEitherHost) {
    player("17");
    liking(17, 70, 0);
    MainScene& main = openMain();
    openProfile(main, 17);
    ASSERT_TRUE(bed.tap("giftBtn"));
    bed.run(0.3);
    ASSERT_TRUE(bed.tap("Image_13"));
    bed.run(0.3);
    EXPECT_FALSE(bed.visible("friendInfo"));
    EXPECT_NE(dynamic_cast<JingPinShop*>(main.curLayer()), nullptr);

    // From a conversation's detail card: the main screen on the contacts tab, the shop open.
    bed.app().registerScene(
        "GameScene", [this](const SceneArgs& a) { return GameScene::build(*bed.game, a, {}); });
    bed.open(17);
    auto* scene = dynamic_cast<GameScene*>(bed.director().runningScene());
    ASSERT_NE(scene, nullptr);
    FriendInfo::open(*bed.game, *scene, "girl", 17);
    bed.run(1);
    ASSERT_TRUE(bed.tap("giftBtn"));
    bed.run(0.3);
    ASSERT_TRUE(bed.tap("Image_13"));
    bed.run(0.5);
    auto* next = dynamic_cast<MainScene*>(bed.director().runningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->pageIndex(), 2);
    EXPECT_EQ(next->friendlayer(), nullptr);
    EXPECT_NE(dynamic_cast<JingPinShop*>(next->curLayer()), nullptr);
}

}  // namespace
}  // namespace hl::test
