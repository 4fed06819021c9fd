// Screenshots of the main screen for review, written to build/<preset>/screenshots/: the message
// list with several rows (unread, read, failed with and without its countdown) and the SMS
// counter's refill popup held down. Played on the real cast and scripts.
#include <gtest/gtest.h>

#include "app/items/TalkItem.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/MainScene.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "platform/fs/FileUtils.h"
#include "platform/image/Image.h"
#include "platform/render/RenderDevice.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

class MainScreensReviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string res = std::string(HEARTLINE_SOURCE_DIR) + "/res/";
        bed.fixture.npc =
            nlohmann::json::parse(*FileUtils::readFile(res + ContentTables::kNpcFile));
        bed.fixture.chat =
            nlohmann::json::parse(*FileUtils::readFile(res + ContentTables::kChatFile));
        bed.loadSpriteSheets();
        FileUtils::createDirectory(dir);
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

TEST_F(MainScreensReviewTest, MessageListWithFailedRowsAndTheRefillPopup) {
    bed.startReturning();
    bed.save().setTalkList("girl", "3#1#2#5#4#6");
    // 3 and 5 wait for the player (odd process lists), 1 is answered, 2 and 4 turned the player
    // down (4's countdown runs), 6 has just been met.
    auto talked = [&](int id, std::initializer_list<int> lines) {
        for (int line : lines)
            bed.save().setProcessByNPC("girl", "process" + std::to_string(id), line);
    };
    talked(3, {2, 5});
    talked(1, {2});
    talked(5, {3, 5, 8, 9});
    bed.save().setLostList("girl", "2#4");
    const long long now = bed.clock.nowSeconds();
    bed.save().setCountDownByFailId("girl", 2, now - 3 * 3600);
    bed.save().setCountDownByFailId("girl", 4, now - 600);
    bed.save().setSmsNums(37);
    bed.save().setSmsSaveDate(now - 100);
    bed.save().setDiamondsNums(86);
    bed.app().enterScene("MainScene");
    bed.run(0.5);
    auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->talklayer()->itemlists().size(), 6u);
    EXPECT_TRUE(main->talklayer()->item(4)->countdownRunning());
    shoot("main_rows.png");

    // The refill popup shows while the finger stays on the counter.
    Node* sms = bed.find("smsBtn");
    ASSERT_NE(sms, nullptr);
    const Vec2 at = sms->getWorldBoundingBox().center();
    bed.director().touchBegan(7, at);
    bed.run(0.7);
    EXPECT_TRUE(bed.visible("smsPopup"));
    shoot("refill_popup.png");
    bed.director().touchEnded(7, at);
    bed.run(0.1);
    EXPECT_FALSE(bed.visible("smsPopup"));
}

}  // namespace
}  // namespace hl::test
