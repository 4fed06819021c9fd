// The profile and settings panel and the rating prompt on the main screen, headless; the redeem
// row against a real heartline-server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/GameData.h"
#include "app/layers/LoginLayer.h"
#include "app/network/HttpRequest.h"
#include "app/scenes/MainScene.h"
#include "engine/node/Label.h"
#include "engine/widgets/TextField.h"
#include "scenes/GameSceneFixture.h"
#include "support/ServerProcess.h"

namespace hl::test {
namespace {

// Opens the settings panel through the real buttons and checks what is stored at once, what waits
// for the save button, and what depends on server switches. A test calls returningPlayer first,
// which starts the game and fills the switch table, then openPanel or openMain, which build the
// screen from that state. Settings, platform and the real HTTP flag are put on the bed before that
// start. A reference from either helper lasts as long as its main screen does.
class ProfileScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bed.loadSpriteSheets();
        bed.settings["service_phone"] = "400-820-5200";
    }
    // A returning player of partner sex `sex` with the switches given.
    void returningPlayer(const std::string& sex = "girl",
                         std::map<std::string, double> switches = {}) {
        bed.startReturning(sex);
        bed.save().setRoleName("小明");
        auto& table = bed.app().dm().data().advertApiData;
        // The table is optional and may not exist without a server reply, so it is created before
        // switches go in. Switches not named keep what the table already holds.
        if (!table) table.emplace();
        for (const auto& [name, value] : switches)
            (*table)[name] = value;
    }
    MainScene& openMain() {
        bed.app().enterScene("MainScene", {1, 1});
        bed.run(1.0 / 60);
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    LoginLayer& openPanel() {
        MainScene& main = openMain();
        EXPECT_TRUE(bed.tap("settingBtn"));
        auto* panel = dynamic_cast<LoginLayer*>(main.curLayer());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // The node must exist and be a TextField, since the cast is dereferenced at once; call it
    // after openPanel.
    TextField& field(const std::string& name) {
        return *dynamic_cast<TextField*>(bed.findAny(name));
    }

    GameSceneBed bed;
};

TEST_F(ProfileScreensTest, TheRedeemRowNeedsBothSwitches) {
    struct Case {
        // All four combinations are tried, and each sets both switches, so nothing carries over
        // from the case before.
        double sp_switch, cdkey;
        bool shown;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        returningPlayer("girl", {{"sp_switch", c.sp_switch}, {"cdkey", c.cdkey}});
        openPanel();
        for (const char* name : {"cdkeyField", "cdkeyBtn", "cdkeyTitle"})
            EXPECT_EQ(bed.visible(name), c.shown) << name << " " << c.sp_switch << c.cdkey;
        // Shown in all cases, which proves the panel is open and that a hidden redeem row comes
        // from the switches.
        EXPECT_TRUE(bed.visible("nameInput"));
    }
}

TEST_F(ProfileScreensTest, PartnerSexAndNameWaitForTheSaveButton) {
    returningPlayer("boy");
    // role() is the choice pending in the panel, while getRoleSex() is the saved one. They differ
    // between a button tap and the save.
    LoginLayer& panel = openPanel();
    EXPECT_EQ(panel.role(), "boy");
    const Vec2 boyMark = bed.findAny("note")->getPosition();
    EXPECT_EQ(boyMark, bed.findAny("noteBoy")->getPosition());
    // The names run crosswise in this panel: boyBtn selects "girl" and girlBtn selects "boy", as
    // the second half confirms.
    ASSERT_TRUE(bed.tap("boyBtn"));  // the left button picks girl
    EXPECT_LT(bed.findAny("note")->getPosition().x, boyMark.x);
    EXPECT_EQ(bed.save().getRoleSex(), "boy") << "nothing saved before the save button";
    // A listed word is emptied at "return"; an empty field keeps the old name.
    field("nameInput").setString("小坏蛋词");
    // setString replaces the text without a "return" key, so the test calls the handler itself to
    // run the word check.
    panel.onFieldReturn(field("nameInput"));
    EXPECT_TRUE(bed.logged("有敏感字"));
    EXPECT_EQ(field("nameInput").getString(), "");
    ASSERT_TRUE(bed.tap("saveBtn"));
    EXPECT_EQ(bed.save().getRoleSex(), "girl");
    // The field was emptied by the word check, so the save changes the partner and leaves the name
    // alone.
    EXPECT_EQ(bed.save().getRoleName(), "小明");
    bed.run(0.4);  // the cross-fade to a new main screen
    auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->curLayer(), nullptr);

    // Saving replaced the main screen, so the panel is opened anew and the first reference is left
    // unused.
    LoginLayer& again = openPanel();
    field("nameInput").setString("小红");
    ASSERT_TRUE(bed.tap("girlBtn"));
    EXPECT_EQ(again.role(), "boy");
    ASSERT_TRUE(bed.tap("saveBtn"));
    EXPECT_EQ(bed.save().getRoleSex(), "boy");
    EXPECT_EQ(bed.save().getRoleName(), "小红");
}

TEST_F(ProfileScreensTest, ThePortraitIsSavedWhenTheChooserCloses) {
    returningPlayer();
    // An icon id of 0 means no portrait has been picked: the panel shows no picture and the
    // chooser no mark.
    bed.save().setIconId(0);
    openPanel();
    EXPECT_FALSE(bed.visible("pic"));
    ASSERT_TRUE(bed.tap("faceBtn"));
    EXPECT_TRUE(bed.visible("faceSelect"));
    EXPECT_FALSE(bed.visible("faceMark")) << "no portrait yet: no mark";
    ASSERT_TRUE(bed.tap("face7"));
    Node* mark = bed.find("faceMark");
    ASSERT_NE(mark, nullptr);
    Node* face7 = bed.findAny("face7");
    // The mark sits at a fixed offset from the chosen face, 40 to the right and 40 lower in y, so
    // it follows whichever face is tapped.
    EXPECT_EQ(mark->getPosition().x, face7->getPosition().x + 40);
    EXPECT_EQ(mark->getPosition().y, face7->getPosition().y - 40);
    bed.screenshot("face_select.png");
    ASSERT_TRUE(bed.tap("closeBtn"));
    EXPECT_FALSE(bed.visible("faceSelect"));
    EXPECT_TRUE(bed.visible("pic"));
    // Closing the chooser writes the id, so unlike the partner and the name it does not wait for
    // the save button.
    EXPECT_EQ(bed.save().getIconId(), 7);
    ASSERT_TRUE(bed.tap("backBtn"));  // left without saving: the portrait stays
    EXPECT_EQ(bed.save().getIconId(), 7);
    openPanel();
    ASSERT_TRUE(bed.tap("faceBtn"));
    EXPECT_TRUE(bed.visible("faceMark")) << "the chooser opens on the current portrait";
}

TEST_F(ProfileScreensTest, SoundSwitchAndServiceLine) {
    returningPlayer();
    bed.save().setSoundEnable(true);
    openPanel();
    const Vec2 on = bed.findAny("soundNode")->getPosition();
    EXPECT_EQ(bed.findAny("soundTxt")->text(), "开");
    ASSERT_TRUE(bed.tap("soundBtn"));
    EXPECT_FALSE(bed.save().getSoundEnable());
    EXPECT_EQ(bed.findAny("soundTxt")->text(), "关");
    // The off position comes from a marker node in the layout, so moving that node moves the
    // switch with it.
    EXPECT_EQ(bed.findAny("soundNode")->getPosition(), bed.findAny("soundNodeOff")->getPosition());
    EXPECT_NE(bed.findAny("soundNode")->getPosition(), on);
    ASSERT_TRUE(bed.tap("soundBtn"));
    EXPECT_TRUE(bed.save().getSoundEnable());
    EXPECT_EQ(bed.findAny("soundNode")->getPosition().x, on.x);
    // No version reported by the platform: "0".
    EXPECT_EQ(bed.findAny("serviceTxt")->text(), "客服电话：400-820-5200 版本号：0");
    bed.screenshot("profile_panel.png");
}

TEST_F(ProfileScreensTest, TheRedeemButtonPaysThroughTheServer) {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/hl-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    auto minted = runProgram({serverBinary(), "mint-codes", "--data", dir, "--batch", "PR01",
                              "--count", "1", "--jewel", "10", "--message", "5"});
    // The code is the first line of the program's output, without its newline.
    const std::string code = minted.out.substr(0, minted.out.find('\n'));
    {
        // The inner scope ends the server before its data directory is deleted below.
        ServerProcess server({"--data", dir});
        ASSERT_TRUE(server.running());
        bed.realHttp = true;
        bed.settings["server_url"] = server.url();
        returningPlayer("girl", {{"sp_switch", 1}, {"cdkey", 1}});
        // The login has to finish before the code is sent, and the balance is read after it, so
        // anything the login changes is already in the baseline.
        bed.game->httpRequest().sendMessage(HttpRequest::MSG_LOGIN);
        ASSERT_TRUE(bed.waitForHttp());
        const long long diamonds = bed.save().getDiamondsNums();
        openPanel();
        field("cdkeyField").setString(code);
        ASSERT_TRUE(bed.tap("cdkeyBtn"));
        ASSERT_TRUE(bed.waitForHttp());
        EXPECT_EQ(bed.save().getDiamondsNums(), diamonds + 10);
        auto* shown = dynamic_cast<MainScene*>(bed.director().runningScene());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->diamondsNums(), diamonds + 10) << "the counters were refreshed";
        // The same code again is of a redeemed batch: refused here with the batch message.
        ASSERT_TRUE(bed.tap("cdkeyBtn"));
        // No background job was started, so the refusal came from the client's own record and no
        // second request went out.
        EXPECT_EQ(bed.game->globals().backgroundJobs, 0);
        EXPECT_TRUE(bed.logged("[checkCDKey]:同一渠道的同一批次不能领取两次"));
    }
    // The game is stopped before the directory is removed.
    bed.stop();
    std::filesystem::remove_all(dir);
}

// Follows the prompt from due to answered in three cases. Agreeing stores 1 and cancelling stores
// 0, but a link is opened, and its time recorded, on iOS alone.
TEST_F(ProfileScreensTest, TheRatingPromptShowsOnceAndRecordsTheAnswer) {
    struct Case {
        Platform platform;
        const char* button;
        int appraisal;
        bool linkOpened;
    } cases[] = {
        {Platform::Linux, "rateOk", 1, false},
        {Platform::Ios, "rateOk", 1, true},
        {Platform::Linux, "rateCancel", 0, false},
    };
    for (const auto& c : cases) {
        bed.platform = c.platform;
        returningPlayer("girl", {{"sp_switch", 1}, {"rate", 1}});
        // This pair makes the prompt due. Showing it resets Appraisal to 0 at once, before any
        // button is tapped.
        bed.app().dm().data().Appraisal = 100;
        bed.app().dm().data().Appraisal_time = 0;
        openMain();
        bed.run(0.3);
        ASSERT_TRUE(bed.visible("rateLayer")) << c.button;
        EXPECT_EQ(bed.app().dm().data().Appraisal, 0) << "shown once per due state";
        if (c.platform == Platform::Ios) bed.screenshot("rate_prompt.png");
        ASSERT_TRUE(bed.tap(c.button));
        bed.run(1.0 / 60);
        EXPECT_FALSE(bed.visible("rateLayer"));
        const GameData& data = bed.app().dm().data();
        EXPECT_EQ(data.Appraisal, c.appraisal) << c.button;
        bool opened = false;
        // rfind with position 0 matches at the start of the string alone, so this tests for the
        // prefix "openLink".
        for (const auto& call : bed.shell->calls)
            opened = opened || call.rfind("openLink", 0) == 0;
        EXPECT_EQ(opened, c.linkOpened);
        EXPECT_EQ(data.Appraisal_time != 0, c.linkOpened);
        // Without a link time the rating reward never pays.
        const long long diamonds = bed.save().getDiamondsNums();
        // The reward depends on the recorded link time: 20 seconds later the callback pays 60
        // diamonds on iOS and nothing in the other two cases.
        bed.clock.advance(20);
        bed.shell->listener()->onAppraisal();
        EXPECT_EQ(bed.save().getDiamondsNums(), diamonds + (c.linkOpened ? 60 : 0));
        // Appraisal is now 0 or 1, so building the main screen again must not bring the prompt
        // back.
        openMain();
        EXPECT_FALSE(bed.visible("rateLayer")) << "not shown again";
    }
}

}  // namespace
}  // namespace hl::test
