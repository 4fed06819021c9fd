// The contacts, the detail card, the friend profile and the gift box on a headless engine.
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/layers/KeepLayer.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "engine/app/Director.h"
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
    MainScene& openMain(int page = 2, int charId = 1) {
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

}  // namespace
}  // namespace hl::test
