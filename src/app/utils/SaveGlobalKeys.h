#pragma once

#include <string>

#include "app/utils/SaveKeys.h"

namespace hl {

// The save store's keys of the whole game: the first login, the player's sex, name and icon,
// the counters, the SMS refill date, sound, the tutorial's step, the achievements.
class SaveGlobalKeys : public SaveKeys {
  public:
    using SaveKeys::SaveKeys;

    // --- global values ---
    [[nodiscard]] bool getFirstLogin() const;
    void setFirstLogin(bool value);
    [[nodiscard]] std::string getRoleSex() const;
    void setRoleSex(const std::string& sex);
    [[nodiscard]] std::string getRoleName() const;
    void setRoleName(const std::string& name);
    [[nodiscard]] long long getIconId() const;
    void setIconId(long long id);
    [[nodiscard]] std::string getNoticeInfos() const;
    void setNoticeInfos(const std::string& text);
    [[nodiscard]] long long getSmsNums() const;
    void setSmsNums(long long n);
    [[nodiscard]] long long getDiamondsNums() const;
    void setDiamondsNums(long long n);
    void addDiamondsNums(long long amount);
    [[nodiscard]] std::string getSmsSaveDate() const;
    void setSmsSaveDate(const std::string& value);
    void setSmsSaveDate(long long epochSeconds);
    [[nodiscard]] bool getSoundEnable() const;
    void setSoundEnable(bool value);
    [[nodiscard]] long long getGuideType() const;
    void setGuideType(long long type);
    [[nodiscard]] long long getAchNumByName(const std::string& name) const;
    void setAchNumByName(const std::string& name, long long n);
    [[nodiscard]] long long getAchLevelByName(const std::string& name) const;
    void setAchLevelByName(const std::string& name, long long level);
};

}  // namespace hl
