#pragma once

#include <string>

#include "platform/shell/Shell.h"

namespace hl {

class GameContext;

// The game's answers to the native shell: rewarded-video rewards, the Android message, the
// rating reward, the local-notification list, the version report and the banner refresh.
class ShellCallbackHandler final : public ShellListener {
  public:
    explicit ShellCallbackHandler(GameContext& game) : game_(game) {}
    ~ShellCallbackHandler() override;

    // Applies the reward of the video purpose `vedioResultType` when `ok`.
    void AdvertResult(bool ok) override;
    // "Advert_true..." reports a finished video, acted on one second later.
    void PlatformMessage(const std::string& message) override;
    void VersionResult(const std::string& version) override;
    // The rating reward: 60 diamonds when at least 15 s passed since the rating link opened.
    void onAppraisal() override;
    // iOS: hands the data manager's push list to the shell, one call per entry.
    void LocalNotification() override;
    void refreshBanner() override;

  private:
    void reward(int diamonds, const std::string& eventId, const std::string& label);
    GameContext& game_;
};

}  // namespace hl
