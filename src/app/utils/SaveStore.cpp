#include "app/utils/SaveStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/rules/GuideSteps.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"

namespace hl {

namespace hash_list {

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> items;
    if (list.empty()) return items;
    std::size_t start = 0;
    while (true) {
        std::size_t hash = list.find('#', start);
        items.push_back(list.substr(start, hash - start));
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
    return items;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += '#';
        out += items[i];
    }
    return out;
}

std::string numberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace hash_list

namespace {

// Whole-text decimal number: surrounding spaces allowed, an optional sign, digits with at most
// one decimal point; no hex, exponent, inf or nan, and nothing beyond the game's range.
std::optional<double> parseNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    if (i == std::string::npos) return std::nullopt;
    const std::string body = text.substr(i, last - i + 1);
    std::size_t k = body[0] == '-' || body[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; k < body.size(); ++k) {
        if (body[k] >= '0' && body[k] <= '9') {
            digits = true;
        } else if (body[k] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double value = std::strtod(body.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kMaxStoredNumber)) {
        return std::nullopt;
    }
    return value;
}

std::string idText(long long id) {
    return std::to_string(id);
}

}  // namespace

// --- typed access ---

std::string SaveStore::getText(const std::string& key, const std::string& def) const {
    return store_.get(key).value_or(def);
}

std::optional<double> SaveStore::getNumber(const std::string& key, double def) const {
    auto text = store_.get(key);
    if (!text) return def;
    return parseNumber(*text);
}

long long SaveStore::getInt(const std::string& key, long long def) const {
    auto text = store_.get(key);
    if (!text) return def;
    auto value = parseNumber(*text);
    if (!value || *value != std::floor(*value)) {
        logLine("SaveUtils", "getNumber",
                key + " 的值不是范围内的整数 (" + std::to_string(text->size()) +
                    " 字节), 按默认值 " + idText(def));
        return def;
    }
    return static_cast<long long>(*value);
}

bool SaveStore::getFlag(const std::string& key, bool def) const {
    auto text = store_.get(key);
    if (!text) return def;
    return *text == "true";
}

void SaveStore::setText(const std::string& key, const std::string& value) {
    write(key, value);
}

void SaveStore::setNumber(const std::string& key, double value) {
    write(key, hash_list::numberText(value));
}

void SaveStore::setFlag(const std::string& key, bool value) {
    write(key, value ? "true" : "false");
}

std::string SaveStore::nowHourMinute() const {
    return Clock::formatLocal(clock_.nowSeconds(), "%H:%M");
}

// --- global values ---

bool SaveStore::getFirstLogin() const {
    return getFlag("first_login", true);
}
void SaveStore::setFirstLogin(bool value) {
    setFlag("first_login", value);
}
std::string SaveStore::getRoleSex() const {
    return getText("role_sex", "girl");
}
void SaveStore::setRoleSex(const std::string& sex) {
    setText("role_sex", sex);
}
std::string SaveStore::getRoleName() const {
    return getText("role_name", "");
}
void SaveStore::setRoleName(const std::string& name) {
    setText("role_name", name);
}
long long SaveStore::getIconId() const {
    return getInt("icon_id", 0);
}
void SaveStore::setIconId(long long id) {
    setNumber("icon_id", static_cast<double>(id));
}
std::string SaveStore::getNoticeInfos() const {
    return getText("noticeinfo", "");
}
void SaveStore::setNoticeInfos(const std::string& text) {
    setText("noticeinfo", text);
}
long long SaveStore::getSmsNums() const {
    return std::max(0LL, getInt("smsnums", 50));  // a balance is never below 0
}
void SaveStore::setSmsNums(long long n) {
    setNumber("smsnums", static_cast<double>(n));
}
long long SaveStore::getDiamondsNums() const {
    return std::max(0LL, getInt("diamondsnums", 20));
}
void SaveStore::setDiamondsNums(long long n) {
    setNumber("diamondsnums", static_cast<double>(n));
}
void SaveStore::addDiamondsNums(long long amount) {
    setDiamondsNums(getDiamondsNums() + amount);
}
std::string SaveStore::getSmsSaveDate() const {
    return getText("smssavedate", "");
}
void SaveStore::setSmsSaveDate(const std::string& value) {
    setText("smssavedate", value);
}
void SaveStore::setSmsSaveDate(long long epochSeconds) {
    setText("smssavedate", idText(epochSeconds));
}
bool SaveStore::getSoundEnable() const {
    return getFlag("soundenable", false);
}
void SaveStore::setSoundEnable(bool value) {
    setFlag("soundenable", value);
}
long long SaveStore::getGuideType() const {
    return guide::saneGuideType(getInt("guidetype", 1));
}
void SaveStore::setGuideType(long long type) {
    setNumber("guidetype", static_cast<double>(type));
}
long long SaveStore::getAchNumByName(const std::string& name) const {
    return getInt(name + "num", 0);
}
void SaveStore::setAchNumByName(const std::string& name, long long n) {
    setNumber(name + "num", static_cast<double>(n));
}
long long SaveStore::getAchLevelByName(const std::string& name) const {
    return getInt(name + "level", 0);
}
void SaveStore::setAchLevelByName(const std::string& name, long long level) {
    setNumber(name + "level", static_cast<double>(level));
}

// --- lists ---

void SaveStore::appendToList(const std::string& key, long long id) {
    std::string list = getText(key, "");
    setText(key, list.empty() ? idText(id) : list + "#" + idText(id));
}

void SaveStore::removeFromList(const std::string& key, long long id, const std::string& whenEmpty) {
    std::vector<std::string> kept;
    for (auto& item : hash_list::split(getText(key, ""))) {
        if (item != idText(id)) kept.push_back(item);
    }
    setText(key, kept.empty() ? whenEmpty : hash_list::join(kept));
}

std::string SaveStore::getTalkList(const std::string& sex) const {
    return getText(sex + "talklist", "");
}
void SaveStore::setTalkList(const std::string& sex, const std::string& list) {
    setText(sex + "talklist", list);
}
void SaveStore::addTalkList(const std::string& sex, long long id) {
    appendToList(sex + "talklist", id);
}
void SaveStore::removeTalkList(const std::string& sex, long long id) {
    removeFromList(sex + "talklist", id, "");
}
void SaveStore::moveTalkList(const std::string& sex, long long id) {
    std::vector<std::string> items{idText(id)};
    for (auto& item : hash_list::split(getTalkList(sex))) {
        if (item != idText(id)) items.push_back(item);
    }
    setTalkList(sex, hash_list::join(items));
}
std::optional<int> SaveStore::findPosByList(const std::string& sex, long long id) const {
    auto items = hash_list::split(getTalkList(sex));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == idText(id)) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}
std::string SaveStore::getKeepList(const std::string& sex) const {
    return getText(sex + "keeplist", "");
}
void SaveStore::addKeepList(const std::string& sex, long long id) {
    appendToList(sex + "keeplist", id);
}
std::string SaveStore::getLostList(const std::string& sex) const {
    return getText(sex + "lostlist", "");
}
void SaveStore::setLostList(const std::string& sex, const std::string& list) {
    setText(sex + "lostlist", list);
}
void SaveStore::removeLostList(const std::string& sex, long long id) {
    removeFromList(sex + "lostlist", id, "");
}
long long SaveStore::getNewMessageNums(const std::string& sex) const {
    return getInt(sex + "newmessage", 1);
}
void SaveStore::setNewMessageNums(const std::string& sex, long long n) {
    setNumber(sex + "newmessage", static_cast<double>(n));
}
std::string SaveStore::getSweepChatIds(const std::string& sex) const {
    return getText(sex + "sweepids", "");
}
void SaveStore::setSweepChatIds(const std::string& sex, const std::string& list) {
    setText(sex + "sweepids", list);
}
void SaveStore::removeSweepChatIds(const std::string& sex, long long id) {
    removeFromList(sex + "sweepids", id, "");
}
std::string SaveStore::getRemainSweepIds(const std::string& sex) const {
    return getText(sex + "remainsweepids", "11#12#13#14#15#16#17#18");
}
void SaveStore::setRemainSweepIds(const std::string& sex, const std::string& list) {
    setText(sex + "remainsweepids", list);
}
void SaveStore::removeRemainChatIds(const std::string& sex, long long id) {
    // An exhausted pool is "null", which differs from the absent key's full default pool.
    std::vector<std::string> kept;
    for (auto& item : hash_list::split(getRemainSweepIds(sex))) {
        if (item != idText(id)) kept.push_back(item);
    }
    setRemainSweepIds(sex, kept.empty() ? "null" : hash_list::join(kept));
}
long long SaveStore::getSweepDate(const std::string& sex) const {
    return getInt(sex + "sweepdate", 0);
}
void SaveStore::setSweepDate(const std::string& sex, long long epochSeconds) {
    setNumber(sex + "sweepdate", static_cast<double>(epochSeconds));
}
long long SaveStore::getShakeCounts(const std::string& sex) const {
    return getInt(sex + "shakecounts", 0);
}
void SaveStore::setShakeCounts(const std::string& sex, long long n) {
    setNumber(sex + "shakecounts", static_cast<double>(n));
}
long long SaveStore::getShakeId(const std::string& sex) const {
    return getInt(sex + "shakeid", 0);
}
void SaveStore::setShakeId(const std::string& sex, long long id) {
    setNumber(sex + "shakeid", static_cast<double>(id));
}
long long SaveStore::getShakeDistance(const std::string& sex) const {
    return getInt(sex + "shakedistance", 0);
}
void SaveStore::setShakeDistance(const std::string& sex, long long metres) {
    setNumber(sex + "shakedistance", static_cast<double>(metres));
}
long long SaveStore::getShakeDate(const std::string& sex) const {
    return getInt(sex + "shakedate", 0);
}
void SaveStore::setShakeDate(const std::string& sex, long long epochSeconds) {
    setNumber(sex + "shakedate", static_cast<double>(epochSeconds));
}
std::string SaveStore::getCircleRecord(const std::string& sex) const {
    return getText(sex + "circlerecord", "");
}
void SaveStore::setCircleRecord(const std::string& sex, const std::string& list) {
    setText(sex + "circlerecord", list);
}
long long SaveStore::getNewFriendSmsId(const std::string& sex) const {
    return getInt(sex + "newfriendsmsid", 0);
}
void SaveStore::setNewFriendSmsId(const std::string& sex, long long id) {
    setNumber(sex + "newfriendsmsid", static_cast<double>(id));
}

// --- per character ---

long long SaveStore::getCurIndexByNPC(const std::string& sex, const std::string& key) const {
    return getInt(sex + key, 1);
}
void SaveStore::setCurIndexByNPC(const std::string& sex, const std::string& key, long long index) {
    setNumber(sex + key, static_cast<double>(index));
}

// The time list's key puts "time" before the key word: girl + time + process8.
std::pair<std::string, std::string> SaveStore::getProcessByNPC(const std::string& sex,
                                                               const std::string& key) const {
    return {getText(sex + key, "1"), getText(sex + "time" + key, nowHourMinute())};
}
void SaveStore::setProcessByNPC(const std::string& sex, const std::string& key, long long line) {
    Transaction both(*this);  // the two lists grow together or not at all
    auto [process, times] = getProcessByNPC(sex, key);
    setText(sex + key, process + "#" + idText(line));
    setText(sex + "time" + key, times + "#" + nowHourMinute());
}
void SaveStore::resetProcessByNpc(const std::string& sex, const std::string& key) {
    Transaction both(*this);
    setText(sex + key, "1");
    setText(sex + "time" + key, nowHourMinute());
}
long long SaveStore::getCurIndexByNPC(const std::string& sex, long long id) const {
    return getCurIndexByNPC(sex, "curIndex" + idText(id));
}
void SaveStore::setCurIndexByNPC(const std::string& sex, long long id, long long index) {
    setCurIndexByNPC(sex, "curIndex" + idText(id), index);
}
std::pair<std::string, std::string> SaveStore::getProcessByNPC(const std::string& sex,
                                                               long long id) const {
    return getProcessByNPC(sex, "process" + idText(id));
}
void SaveStore::setProcessByNPC(const std::string& sex, long long id, long long line) {
    setProcessByNPC(sex, "process" + idText(id), line);
}
void SaveStore::resetProcessByNpc(const std::string& sex, long long id) {
    resetProcessByNpc(sex, "process" + idText(id));
}
long long SaveStore::getImpression(const std::string& sex, long long id) const {
    return getInt(sex + "impression" + idText(id), 0);
}
void SaveStore::setImpression(const std::string& sex, long long id, long long value) {
    setNumber(sex + "impression" + idText(id), static_cast<double>(value));
}
long long SaveStore::getMaxImpression(const std::string& sex, long long id) const {
    return getInt(sex + "maximpression" + idText(id), 0);
}
void SaveStore::setMaxImpression(const std::string& sex, long long id, long long value) {
    setNumber(sex + "maximpression" + idText(id), static_cast<double>(value));
}
bool SaveStore::getIsRemoveAnswer(const std::string& sex, long long id) const {
    return getFlag(sex + "isremove" + idText(id), false);
}
void SaveStore::setIsRemoveAnswer(const std::string& sex, long long id, bool value) {
    setFlag(sex + "isremove" + idText(id), value);
}
long long SaveStore::getCountDownByFailId(const std::string& sex, long long id) const {
    return getInt(sex + "countdown" + idText(id), 0);
}
void SaveStore::setCountDownByFailId(const std::string& sex, long long id, long long epochSeconds) {
    setNumber(sex + "countdown" + idText(id), static_cast<double>(epochSeconds));
}
bool SaveStore::getIsHeard(const std::string& sex, long long id) const {
    return getFlag(sex + "heard" + idText(id), false);
}
void SaveStore::setIsHeard(const std::string& sex, long long id, bool value) {
    setFlag(sex + "heard" + idText(id), value);
}

// --- per circle post ---

bool SaveStore::getCircleDianZan(const std::string& sex, long long id, int post) const {
    return getFlag(sex + idText(id) + "circledianzan" + std::to_string(post), false);
}
void SaveStore::setCircleDianZan(const std::string& sex, long long id, int post, bool value) {
    setFlag(sex + idText(id) + "circledianzan" + std::to_string(post), value);
}
std::string SaveStore::getCirclePublishDate(const std::string& sex, long long id, int post) const {
    return getText(sex + idText(id) + "circledate" + std::to_string(post),
                   idText(clock_.nowSeconds()));
}
void SaveStore::setCirclePublishDate(const std::string& sex, long long id, int post,
                                     const std::string& value) {
    setText(sex + idText(id) + "circledate" + std::to_string(post), value);
}

}  // namespace hl
