// The two pieces the conversation screen shares with the main screen: the rich text label and
// the SMS counter with its refill tick and long-press popup.
#include <gtest/gtest.h>

#include "app/items/RichLabel.h"
#include "app/layers/SmsCounter.h"
#include "engine/node/Label.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

using Kind = RichElement::Kind;

TEST(RichTextTest, CutsAtEveryEmojiCode) {
    struct Case {
        std::string text;
        std::vector<RichElement> want;
    };
    const std::vector<Case> cases = {
        {"你好", {{Kind::Text, "你好"}}},
        {"早/ka安", {{Kind::Text, "早"}, {Kind::Image, "emoji/ka.png"}, {Kind::Text, "安"}}},
        // only images: no empty text before them, one empty trailing text element
        {"/ka/qt",
         {{Kind::Image, "emoji/ka.png"}, {Kind::Image, "emoji/qt.png"}, {Kind::Text, ""}}},
        // a slash without two letters is text; a code at the very end still counts
        {"1/2 和 /k", {{Kind::Text, "1/2 和 /k"}}},
        {"好/ok", {{Kind::Text, "好"}, {Kind::Image, "emoji/ok.png"}, {Kind::Text, ""}}},
        {"", {{Kind::Text, ""}}},
    };
    for (const auto& c : cases) {
        auto got = parseRichText(c.text);
        ASSERT_EQ(got.size(), c.want.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.want[i].kind) << c.text << " #" << i;
            EXPECT_EQ(got[i].value, c.want[i].value) << c.text << " #" << i;
        }
    }
}

TEST(RichLabelTest, WrapsTextAndPicturesAtTheWidth) {
    GameSceneBed bed;
    auto one = RichLabel::create("今天天气真好/qt", 320, Color3B::black(), 26);
    EXPECT_EQ(one->lineCount(), 1);
    // 16 characters of size 26 do not fit in 320: two lines, each no wider than the label
    auto two = RichLabel::create("我们去公园散步吧，然后一起吃个饭/ka", 320, Color3B::black(), 26);
    EXPECT_EQ(two->lineCount(), 2);
    EXPECT_FLOAT_EQ(two->getContentSize().width, 320);
    EXPECT_NEAR(two->getContentSize().height, 2 * two->lineHeight(), 1);
    int sprites = 0;
    for (const auto& child : two->getChildren()) {
        sprites += std::string(child->typeName()) == "Sprite";
        EXPECT_LE(child->getBoundingBox().maxX(), 320.5f);
        EXPECT_GE(child->getBoundingBox().minY(), -0.5f);
    }
    EXPECT_EQ(sprites, 1);
}

class SmsCounterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bed.start();
        scene = Scene::create();
        bed.director().present(scene, {});
        bed.run(1.0 / 60);
    }
    std::shared_ptr<SmsCounter> place() {
        auto counter = SmsCounter::create(bed.save(), bed.clock);
        counter->setPosition(320, 600);
        counter->setOnShortTap([this] { ++shortTaps; });
        scene->addChild(counter);
        counter->open();
        bed.run(1.0 / 60);
        return counter;
    }
    std::string text(const std::string& name) {
        auto* l = dynamic_cast<Label*>(bed.findAny(name));
        return l ? l->getString() : "<none>";
    }

    GameSceneBed bed;
    std::shared_ptr<Scene> scene;
    int shortTaps = 0;
};

TEST_F(SmsCounterTest, CatchUpOnOpeningThenOneSmsPerPeriod) {
    const long long now = static_cast<long long>(bed.clock.now());
    bed.save().setSmsNums(10);
    bed.save().setSmsSaveDate(now - 1500);
    auto counter = place();
    EXPECT_EQ(text("smsText"), "12/50");
    EXPECT_EQ(bed.save().getSmsSaveDate(), std::to_string(now - 300));
    EXPECT_TRUE(counter->refillRunning());
    bed.run(299);
    EXPECT_EQ(text("smsText"), "12/50");
    bed.run(1.5);
    EXPECT_EQ(text("smsText"), "13/50");
    EXPECT_EQ(bed.save().getSmsNums(), 13);
}

TEST_F(SmsCounterTest, TickRereadsTheStoreAndStopsWhenFull) {
    const long long now = static_cast<long long>(bed.clock.now());
    bed.save().setSmsNums(49);
    bed.save().setSmsSaveDate(now - 10);
    auto counter = place();
    bed.save().setSmsNums(60);  // another screen (a redeem code) added SMS
    bed.run(1.1);
    EXPECT_EQ(text("smsText"), "60/50");
    EXPECT_FALSE(counter->refillRunning());
    EXPECT_EQ(bed.save().getSmsSaveDate(), "");
}

TEST_F(SmsCounterTest, LongPressShowsRefillTimesAndIsNoShortTap) {
    const long long now = static_cast<long long>(bed.clock.now());
    bed.save().setSmsNums(47);
    bed.save().setSmsSaveDate(now - 100);
    place();
    Node* button = bed.find("smsBtn");
    ASSERT_NE(button, nullptr);
    Rect r = button->getWorldBoundingBox();
    Vec2 c{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
    bed.director().touchBegan(7, c);
    bed.run(0.2);
    EXPECT_FLOAT_EQ(button->getScale(), 1.05f);
    EXPECT_FALSE(bed.visible("smsPopup"));
    bed.run(0.4);
    ASSERT_TRUE(bed.visible("smsPopup"));
    // next: 600 - 100 - 0.6 s held; all: 600 x (50 - 47 - 1) + next
    EXPECT_EQ(text("smsPopupNext"), "00:08:20");
    EXPECT_EQ(text("smsPopupAll"), "00:28:20");
    bed.director().touchEnded(7, c);
    bed.run(1.0 / 60);
    EXPECT_FALSE(bed.visible("smsPopup"));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(shortTaps, 0);
    bed.tap("smsBtn");
    EXPECT_EQ(shortTaps, 1);
}

TEST_F(SmsCounterTest, FullCountShowsRefilledAndAnExpiredPopupLetsTheReleaseThrough) {
    place();
    bed.director().touchBegan(8, {320, 600});
    bed.run(0.6);
    EXPECT_EQ(text("smsPopupAll"), "已回满");
    EXPECT_EQ(text("smsPopupNext"), "已回满");
    bed.run(14.5);  // the popup removes itself after 14 s; the finger is still down
    EXPECT_FALSE(bed.visible("smsPopup"));
    bed.director().touchEnded(8, {320, 600});
    bed.run(1.0 / 60);
    EXPECT_EQ(shortTaps, 1);
    // a cancelled touch is never a short tap
    bed.director().touchBegan(9, {320, 600});
    bed.director().touchCancelled(9);
    bed.run(1.0 / 60);
    EXPECT_EQ(shortTaps, 1);
}

}  // namespace
}  // namespace hl::test
