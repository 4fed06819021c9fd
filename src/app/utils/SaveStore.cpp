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

bool SaveStore::setText(const std::string& key, const std::string& value) {
    return write(key, value);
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

}  // namespace hl
