// The conversation screen on the real cast and scripts (the loaded res/json tables), with
// screenshots for review written to build/<preset>/screenshots/.
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/GameData.h"
#include "app/layers/GameEffects.h"
#include "app/layers/GameLayer.h"
#include "app/scenes/GameScene.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/ListView.h"
#include "platform/fs/FileUtils.h"
#include "platform/image/Image.h"
#include "platform/render/RenderDevice.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

class GameSceneReviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string res = std::string(HEARTLINE_SOURCE_DIR) + "/res/";
        auto table = [&](const char* file) {
            return nlohmann::json::parse(*FileUtils::readFile(res + file));
        };
        bed.fixture.npc = table(ContentTables::kNpcFile);
        bed.fixture.chat = table(ContentTables::kChatFile);
        bed.fixture.words = table(ContentTables::kWordFile);
        bed.loadSpriteSheets("");
        FileUtils::createDirectory(dir);
    }

    // Starts the game as a player who dates the `sex` characters.
    void startAs(const std::string& sex) {
        bed.startReturning(sex);
        bed.save().setIconId(1);  // as the first login leaves it
    }
    GameScene& scene() { return *dynamic_cast<GameScene*>(bed.director().runningScene()); }
    const nlohmann::json& script(const std::string& key) { return bed.fixture.chat.at(key); }
    // The script line of stage `stage` (0-based) worth 10 points.
    int bestLine(const std::string& key, int stage) {
        for (int line = 4 * stage + 2; line <= 4 * stage + 4; ++line) {
            if (script(key).at(std::to_string(line)).at(1).get<std::string>() == "10") return line;
        }
        ADD_FAILURE() << key << " has no 10-point option in stage " << stage + 1;
        return 4 * stage + 2;
    }

    // Draws the current frame with the software renderer into `dir`/`file`.
    void shoot(const std::string& file) {
        auto image = FrameCapture().capture(bed.director());
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(savePng(*image, dir + file)) << file;
    }

    GameSceneBed bed;
    const std::string dir = std::string(HEARTLINE_BINARY_DIR) + "/screenshots/";
};

// Eight stages of a real script on the list view, flicked back to its middle.
TEST_F(GameSceneReviewTest, ALongTranscriptFlickedToTheMiddle) {
    startAs("boy");
    std::string process = "1", times = "02:10";
    for (int s = 0; s < 8; ++s) {
        process += "#" + std::to_string(bestLine("boy16", s)) + "#" + std::to_string(4 * s + 5);
        times += "#02:" + std::to_string(10 + 2 * s) + "#02:" + std::to_string(11 + 2 * s);
    }
    bed.save().setText("boyprocess16", process);
    bed.save().setText("boytimeprocess16", times);
    bed.save().setCurIndexByNPC("boy", "curIndex16", 33);
    bed.save().setImpression("boy", 16, 80);
    bed.open(16);
    GameLayer& transcript = scene().transcript();
    ASSERT_EQ(transcript.bubbleCount(), 17);
    ASSERT_TRUE(transcript.atEnd());
    const Rect view = transcript.list().getWorldBoundingBox();
    bed.drag({320, view.maxY() - 80}, {320, view.maxY() - 380}, 0.1);
    bed.run(2.5);
    const float range = transcript.contentHeight() - view.size.height;
    EXPECT_GT(transcript.scrollOffset(), range * 0.2f);
    EXPECT_LT(transcript.scrollOffset(), range * 0.8f);
    shoot("conversation_scrolled.png");
}

// A whole date with a rare character, the best option in every stage: each answer comes when
// it falls due on the virtual clock, the closing line ends on the success screen, and the store
// holds the outcome (also after a restart, for the liking record in the data record).
struct RareCharacter {
    std::string sex;
    int id;
};
void PrintTo(const RareCharacter& c, std::ostream* os) {
    *os << c.sex << c.id;
}

class GameSceneRealDateTest : public GameSceneReviewTest,
                              public ::testing::WithParamInterface<RareCharacter> {
  protected:
    // Opens the panel and sends the option on button `button`.
    void send(int button) {
        ASSERT_TRUE(bed.tap("chooseBar"));
        bed.run(0.2);
        ASSERT_TRUE(bed.tap("optionBtn" + std::to_string(button))) << button;
    }
};

TEST_P(GameSceneRealDateTest, TheBestOptionInEveryStageEndsOnTheSuccessScreen) {
    const auto& [sex, id] = GetParam();
    const std::string key = sex + std::to_string(id);
    const auto& row = bed.fixture.npc.at(key);
    startAs(sex);
    bed.save().setTalkList(sex, std::to_string(id));
    const long long diamonds = bed.save().getDiamondsNums();
    bed.open(id);
    ASSERT_EQ(bed.app().runningSceneName(), "GameScene");
    EXPECT_EQ(scene().transcript().bubbleCount(), 1);  // the voice opener
    EXPECT_TRUE(bed.visible("voiceDot"));

    for (int s = 0; s < 10; ++s) {
        const int p = 4 * s + 1;
        const int line = bestLine(key, s);
        send(line - p);
        EXPECT_EQ(scene().coverSkin(), "3");
        if (s == 0) {
            // The waiting cover's letter carrier wears the cast's skin.
            auto* cover = dynamic_cast<AnimationNode*>(bed.find("cover"));
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(cover->folder(), sex == "boy" ? "Ani/singleAniBoy/" : "Ani/singleAni/");
            EXPECT_TRUE(cover->hasSkeleton()) << cover->folder();
        }
        const int delay = row.at("result_times").at(s).get<int>();
        bed.clock.advance(delay - 2);
        bed.run(0.5);
        EXPECT_EQ(scene().coverSkin(), "3") << "stage " << s + 1 << ": not due yet";
        EXPECT_EQ(scene().transcript().bubbleCount(), 2 * s + 2);
        bed.run(3);
        EXPECT_EQ(scene().coverSkin(), "") << "stage " << s + 1 << ": due";
        ASSERT_EQ(scene().transcript().bubbleCount(), 2 * s + 3);
        EXPECT_TRUE(scene().transcript().atEnd());
        if (s == 4) shoot(key + "_mid_date.png");
    }
    // The closing line: only the one for a success is offered, on the middle button.
    EXPECT_FALSE(bed.visible("optionBtn1"));
    EXPECT_FALSE(bed.visible("optionBtn3"));
    Node* closing = bed.find("optionBtn2");
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->getChildByName("optionText")->text(),
              script(key).at("42").at(0).get<std::string>());
    send(2);
    EXPECT_EQ(bed.save().getImpression(sex, id), 100);
    EXPECT_EQ(bed.save().getMaxImpression(sex, id), 100);
    EXPECT_EQ(bed.save().getKeepList(sex), std::to_string(id));
    EXPECT_EQ(bed.save().getTalkList(sex), "");
    EXPECT_EQ(bed.save().getDiamondsNums(), diamonds + 50);  // 40 above 60, 10 for a perfect 100
    const LikingDegreeRecord* liking = g_dm().getLikingDegree(sex, id);
    ASSERT_NE(liking, nullptr);
    EXPECT_EQ(liking->degree, 70);
    // The success ribbon and hearts come in the cast's own skin.
    auto* ribbon = dynamic_cast<AnimationNode*>(bed.find("successAni"));
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->skin(), sex == "boy" ? "boy" : "");

    bed.run(7);
    ASSERT_TRUE(bed.visible("successPic"));
    EXPECT_EQ(scene().diamondsShown(), diamonds + 50);
    shoot(key + "_success.png");
    bed.tap("successPic");
    bed.run(0.5);
    EXPECT_EQ(bed.app().runningSceneName(), "MainScene");
    // The profile opens on the new contact, its liking panel in the cast's skin.
    bed.run(1.5);
    EXPECT_TRUE(bed.visible("likingPanel"));
    shoot(key + "_profile.png");

    // The data record keeps the liking record across a restart.
    bed.restart();
    ASSERT_NE(g_dm().getLikingDegree(sex, id), nullptr);
    EXPECT_EQ(g_dm().getLikingDegree(sex, id)->degree, 70);
}

INSTANTIATE_TEST_SUITE_P(RareCharacters, GameSceneRealDateTest,
                         ::testing::Values(RareCharacter{"boy", 16}, RareCharacter{"girl", 17}),
                         [](const auto& info) {
                             return info.param.sex + std::to_string(info.param.id);
                         });

}  // namespace
}  // namespace hl::test
