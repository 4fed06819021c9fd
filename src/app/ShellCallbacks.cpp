/*
 * Turns reports from the native shell into changes of the saved data and then lets the running
 * scene react. A finished video is paid according to `vedioResultType` in the globals, so that
 * value has to be set before the result arrives. Rewards run inside a save transaction, which
 * keeps their separate writes together. The remaining callbacks pass data the other way, from the
 * data manager to the shell, or store a reported version.
 */
#include "app/ShellCallbacks.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {

// Delayed messages capture `this`; cancelling them here keeps them from running on a destroyed
// handler.
ShellCallbackHandler::~ShellCallbackHandler() {
    game_.scheduler().cancelAll(this);
}

// The scene is refreshed last, once the diamonds have been added.
void ShellCallbackHandler::reward(int diamonds, const std::string& eventId,
                                  const std::string& label) {
    game_.save().addDiamondsNums(diamonds);
    game_.analytics().bonus(diamonds, 2);
    game_.analytics().event(eventId, label);
    game_.runningScene().relaodSmsAndDiaUI();
}

void ShellCallbackHandler::AdvertResult(bool ok) {
    logLine("MyApp", "AdvertResult", "播放视频回调");
    if (!ok) return;
    GlobalState& g = game_.globals();
    SaveStore& save = game_.save();
    SaveStore::Transaction action(save);  // the reward is one action, whatever screen applies it
    Analytics& analytics = game_.analytics();
    const std::string sex = save.getRoleSex();
    // Types 1 and 2 leave the effect to the running scene, 3 and 4 pay diamonds, and 5 to 8 raise
    // `vedioResultFlag`. Another type pays nothing.
    switch (g.vedioResultType) {
        case 1:
            analytics.event("video_quicklyerply", "video_play_quicklyerply");
            game_.runningScene().secondBackResult();
            break;
        case 2:
            analytics.event("video_deleteoption", "video_play_deleteoption");
            game_.runningScene().removeBadResult();
            break;
        case 3:
            reward(5, "video_freezs", "video_play_freezs");
            break;
        case 4:
            reward(5, "video_buyzs", "video_play_buyzs");
            break;
        case 5:
            g.vedioResultFlag = true;
            analytics.event("video_shake1", "video_play_shake1");
            break;
        case 6:
            // The stored value is reduced, not cleared, so repeated videos add up: 10000 becomes
            // 6400, then 2800.
            save.setShakeDate(sex, save.getShakeDate(sex) - 3600);
            g.vedioResultFlag = true;
            analytics.event("video_shake2", "video_play_shake2");
            break;
        case 7:
            // This value is kept per id, so `vedioResultId` must be set along with the type.
            save.setCountDownByFailId(sex, g.vedioResultId,
                                      save.getCountDownByFailId(sex, g.vedioResultId) - 3600);
            g.vedioResultFlag = true;
            analytics.event("video_fail", "video_play_fail");
            break;
        case 8:
            save.setSweepDate(sex, save.getSweepDate(sex) - 3600);
            g.vedioResultFlag = true;
            break;
        default:
            break;
    }
}

void ShellCallbackHandler::PlatformMessage(const std::string& message) {
    // The message is captured by copy because the task runs after this call has returned.
    game_.scheduler().after(this, 1.0, [this, message] {
        std::size_t first = message.find('_');
        if (first == std::string::npos) return;
        std::size_t second = message.find('_', first + 1);
        // "Advert_true" and "Advert_true_x" both match, since the second field ends at the next
        // "_" or at the end of the text; "Advert_false" does not.
        if (message.substr(0, first) == "Advert" &&
            message.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                  : second - first - 1) == "true") {
            AdvertResult(true);
        }
    });
}

void ShellCallbackHandler::VersionResult(const std::string& version) {
    game_.globals().Cur_version = version;
}

void ShellCallbackHandler::onAppraisal() {
    GameData& data = game_.app().dm().data();
    // Only state 1 with a start time is judged. It becomes 2 or 0 below, so a repeated callback
    // cannot pay twice.
    if (data.Appraisal != 1 || data.Appraisal_time == 0) return;
    // One action: the reward's diamonds and the record that it was given are kept together.
    SaveStore::Transaction action(game_.save());
    // With a start time of 1000, a return at 1014 resets the state to 0 and one at 1015 pays.
    if (game_.clock().nowSeconds() - data.Appraisal_time >= 15) {
        showBox("评论成功！");
        data.Appraisal = 2;
        game_.save().addDiamondsNums(60);
        game_.runningScene().relaodSmsAndDiaUI();
    } else {
        data.Appraisal = 0;
        showBox("评论失败！");
    }
    game_.app().dm().saveData();
}

void ShellCallbackHandler::LocalNotification() {
    auto list = game_.app().dm().getPushList();
    logRaw(" 推送消息条数========== " + std::to_string(list.size()));
    for (const auto& entry : list)
        game_.shell().xiaoxitongsong(entry.key, entry.time, entry.des);
}

void ShellCallbackHandler::refreshBanner() {
    DataManager& dm = game_.app().dm();
    // iOS asks for a banner only for type 1, while Android hands over whatever type is set.
    switch (game_.platform()) {
        case Platform::Ios:
            if (dm.bannerType() == 1) game_.shell().onAdvert(1, 2);
            break;
        case Platform::Android:
            game_.shell().onLevelComplete(dm.bannerType());
            break;
        default:
            logRaw("banner刷新失败");
    }
}

}  // namespace hl
