// The conversation screen on the real cast and scripts (the loaded res/json tables), with
// screenshots for review written to build/<preset>/screenshots/.
#include <gtest/gtest.h>

#include "app/layers/GameLayer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LoadingScene.h"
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
        for (const auto& sheet : LoadingScene::spriteSheets())
            bed.engine().spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        FileUtils::createDirectory(dir);
    }

    // Starts the game as a player who dates the `sex` characters.
    void startAs(const std::string& sex) {
        bed.start();
        bed.save().setFirstLogin(false);
        bed.save().setRoleSex(sex);
        bed.save().setIconId(3);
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
        Director& d = bed.director();
        auto device = createSoftwareRenderDevice(d.windowWidth(), d.windowHeight());
        ASSERT_NE(device, nullptr);
        Renderer renderer(*device);
        DrawList list;
        d.buildDrawList(list);
        renderer.setView(d.viewScale(), static_cast<float>(d.windowHeight()));
        renderer.submit(list, {0, 0, 0});
        auto image = device->readPixels();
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

}  // namespace
}  // namespace hl::test
