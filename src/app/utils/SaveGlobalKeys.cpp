/*
 * Gives each game-wide value its key and the default that stands in while the key is absent, using
 * the typed getters and setters of SaveKeys. Nothing is cached, so a getter reads the store again
 * at each call and a setter writes straight through. Limits are applied on reading only: the
 * setters store what they are given, and the getters of the two balances and of the tutorial step
 * correct it. Achievement keys are built from the caller's name and a suffix.
 */
#include "app/utils/SaveGlobalKeys.h"

#include "app/rules/GuideSteps.h"
#include "platform/clock/Clock.h"

namespace hl {
// --- global values ---

bool SaveGlobalKeys::getFirstLogin() const {
    return getFlag("first_login", true);
}
void SaveGlobalKeys::setFirstLogin(bool value) {
    setFlag("first_login", value);
}
std::string SaveGlobalKeys::getRoleSex() const {
    return getText("role_sex", "girl");
}
void SaveGlobalKeys::setRoleSex(const std::string& sex) {
    setText("role_sex", sex);
}
std::string SaveGlobalKeys::getRoleName() const {
    return getText("role_name", "");
}
void SaveGlobalKeys::setRoleName(const std::string& name) {
    setText("role_name", name);
}
long long SaveGlobalKeys::getIconId() const {
    return getInt("icon_id", 0);
}
void SaveGlobalKeys::setIconId(long long id) {
    setInt("icon_id", id);
}
std::string SaveGlobalKeys::getNoticeInfos() const {
    return getText("noticeinfo", "");
}
void SaveGlobalKeys::setNoticeInfos(const std::string& text) {
    setText("noticeinfo", text);
}
// Before the first write this reads 50. A stored -3 reads as 0, though the store still holds -3.
long long SaveGlobalKeys::getSmsNums() const {
    return std::max(0LL, getInt("smsnums", 50));  // a balance is never below 0
}
void SaveGlobalKeys::setSmsNums(long long n) {
    setInt("smsnums", n);
}
long long SaveGlobalKeys::getDiamondsNums() const {
    return std::max(0LL, getInt("diamondsnums", 20));
}
void SaveGlobalKeys::setDiamondsNums(long long n) {
    setInt("diamondsnums", n);
}
// Adds to the corrected balance, not to the raw text: with nothing stored, adding 5 writes 25, and
// with -3 stored it writes 5. A negative amount takes diamonds away without checking that there
// are enough.
void SaveGlobalKeys::addDiamondsNums(long long amount) {
    setDiamondsNums(getDiamondsNums() + amount);
}
std::string SaveGlobalKeys::getSmsSaveDate() const {
    return getText("smssavedate", "");
}
void SaveGlobalKeys::setSmsSaveDate(const std::string& value) {
    setText("smssavedate", value);
}
// Writes the seconds as decimal text under the same key as the overload above, so getSmsSaveDate
// returns that text and the caller has to convert it.
void SaveGlobalKeys::setSmsSaveDate(long long epochSeconds) {
    setText("smssavedate", idText(epochSeconds));
}
bool SaveGlobalKeys::getSoundEnable() const {
    return getFlag("soundenable", false);
}
void SaveGlobalKeys::setSoundEnable(bool value) {
    setFlag("soundenable", value);
}
long long SaveGlobalKeys::getGuideType() const {
    return guide::saneGuideType(getInt("guidetype", 1));
}
void SaveGlobalKeys::setGuideType(long long type) {
    setInt("guidetype", type);
}
// The suffix keeps an achievement's count and level apart: the name "gift" gives "giftnum" here
// and "giftlevel" below.
long long SaveGlobalKeys::getAchNumByName(const std::string& name) const {
    return getInt(name + "num", 0);
}
void SaveGlobalKeys::setAchNumByName(const std::string& name, long long n) {
    setInt(name + "num", n);
}
long long SaveGlobalKeys::getAchLevelByName(const std::string& name) const {
    return getInt(name + "level", 0);
}
void SaveGlobalKeys::setAchLevelByName(const std::string& name, long long level) {
    setInt(name + "level", level);
}

}  // namespace hl
