/*
 * Feeds the shell's callbacks, such as video results, platform messages, the return from rating
 * and the notification request, into a running TestGame and checks the effects. A callback arrives
 * through the shell's listener and acts on the save, the game's globals, the data record, the
 * running scene and the analytics. The globals carry the purpose of a video from the request to
 * its result, so a test must set vedioResultType before it reports a result.
 */
#include "app/ShellCallbacks.h"

#include <gtest/gtest.h>

#include "app/SceneCallbacks.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using test::TestGame;

// Counts the calls so that a test can tell one refresh of the scene from two or none.
struct CountingScene final : SceneCallbacks {
    int secondBack = 0, removeBad = 0, refresh = 0;
    void secondBackResult() override { ++secondBack; }
    void removeBadResult() override { ++removeBad; }
    void relaodSmsAndDiaUI() override { ++refresh; }
};

class ShellCallbacksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t.start();
        t.game->setRunningScene(&scene);
        t.game->globals().showBoxFn = [this](const std::string& s) { toasts.push_back(s); };
    }
    ShellListener& shell() { return *t.shell->listener(); }
    TestGame t;
    CountingScene scene;
    std::vector<std::string> toasts;
};

TEST_F(ShellCallbacksTest, RewardTableByVideoPurpose) {
    SaveStore& s = t.save();
    s.setShakeDate("girl", 100000);
    s.setSweepDate("girl", 200000);
    s.setCountDownByFailId("girl", 7, 300000);
    t.game->globals().vedioResultId = 7;
    // Clears the flag before each result, so a flag found true afterwards was set by that very
    // video and not by an earlier one.
    auto play = [&](int type) {
        t.game->globals().vedioResultType = type;
        t.game->globals().vedioResultFlag = false;
        shell().AdvertResult(true);
    };
    play(1);
    play(2);
    EXPECT_EQ(scene.secondBack, 1);
    EXPECT_EQ(scene.removeBad, 1);
    play(3);
    play(4);
    // Purposes 3 and 4 pay 5 diamonds each on top of the initial 20, which also gives the two "5
    // 2" bonuses below.
    EXPECT_EQ(s.getDiamondsNums(), 30);
    EXPECT_EQ(scene.refresh, 2);
    play(6);
    // A video takes 3600 seconds off a waiting time: 100000 becomes 96400 here, and purposes 7 and
    // 8 shorten their own dates by the same amount.
    EXPECT_EQ(s.getShakeDate("girl"), 96400);
    EXPECT_TRUE(t.game->globals().vedioResultFlag);
    play(7);
    EXPECT_EQ(s.getCountDownByFailId("girl", 7), 296400);
    play(8);
    EXPECT_EQ(s.getSweepDate("girl"), 196400);
    play(5);
    EXPECT_TRUE(t.game->globals().vedioResultFlag);
    play(9);
    // Events are kept in play order. Purposes 5 and 9 were played as well but add no entry.
    EXPECT_EQ(t.analytics->events,
              (std::vector<std::string>{
                  "video_quicklyerply video_play_quicklyerply",
                  "video_deleteoption video_play_deleteoption", "video_freezs video_play_freezs",
                  "video_buyzs video_play_buyzs", "video_shake2 video_play_shake2",
                  "video_fail video_play_fail", "video_shake1 video_play_shake1"}));
    EXPECT_EQ(t.analytics->bonuses, (std::vector<std::string>{"5 2", "5 2"}));
    EXPECT_EQ(t.game->globals().vedioResultType, 9) << "the purpose is not reset";
}

TEST_F(ShellCallbacksTest, FailedVideoChangesNothing) {
    t.game->globals().vedioResultType = 6;
    t.save().setShakeDate("girl", 5000);
    shell().AdvertResult(false);
    EXPECT_EQ(t.save().getShakeDate("girl"), 5000);
    EXPECT_FALSE(t.game->globals().vedioResultFlag);
    EXPECT_TRUE(t.analytics->events.empty());
}

TEST_F(ShellCallbacksTest, AndroidMessageActsOneSecondLater) {
    t.game->globals().vedioResultType = 3;
    shell().PlatformMessage("Advert_true_extra");
    shell().PlatformMessage("Advert_false");
    shell().PlatformMessage("Other_true");
    EXPECT_EQ(t.save().getDiamondsNums(), 20);
    // Just past the one-second delay. Only the first message pays, its trailing text being
    // ignored: 20 + 5 = 25.
    t.run(1.05);
    EXPECT_EQ(t.save().getDiamondsNums(), 25);
}

TEST_F(ShellCallbacksTest, RatingRewardNeedsFifteenSecondsOnceOnly) {
    GameData& d = t.dm().data();
    d.Appraisal = 1;
    d.Appraisal_time = 0;
    shell().onAppraisal();
    EXPECT_EQ(d.Appraisal, 1) << "no link time: nothing happens";
    const long long now = t.clock.nowSeconds();
    // One second short of the fifteen: the attempt fails and the state falls back to 0, so it must
    // be set to 1 again before the next try.
    d.Appraisal_time = now - 14;
    shell().onAppraisal();
    EXPECT_EQ(d.Appraisal, 0);
    EXPECT_EQ(toasts.back(), "评论失败！");
    d.Appraisal = 1;
    d.Appraisal_time = now - 15;
    shell().onAppraisal();
    // The repeated call finds state 2 and pays nothing, so the total is 20 + 60 = 80 with one
    // scene refresh.
    shell().onAppraisal();
    EXPECT_EQ(d.Appraisal, 2);
    EXPECT_EQ(t.save().getDiamondsNums(), 80);
    EXPECT_EQ(toasts.back(), "评论成功！");
    EXPECT_EQ(scene.refresh, 1);
}

TEST_F(ShellCallbacksTest, LocalNotificationsAndVersion) {
    shell().VersionResult("1.2.3");
    EXPECT_EQ(t.game->globals().Cur_version, "1.2.3");
    // The date lies 100 seconds ahead of the game clock, which is the delay expected in the
    // notification.
    t.save().setSweepDate("girl", t.clock.nowSeconds() + 100);
    shell().LocalNotification();
    EXPECT_EQ(t.shell->calls.back(), "xiaoxitongsong sweep 100 来了新的朋友，快去扫一扫查看吧~~");
    shell().refreshBanner();  // desktop: a console line only
}

}  // namespace
}  // namespace hl
