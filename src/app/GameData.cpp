/*
 * Turns the game data record into JSON and back, and supplies the tables of remote switches.
 * Reading starts from a fresh record and checks stored values field by field, so one bad entry
 * does not cost the whole record. Keys it does not know are set aside in unknownFields, and toJson
 * starts from them, so they survive a load and a save. The switch table is optional: a stored
 * record without one is read and written back without one.
 */
#include "app/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"

namespace hl {

const std::map<std::string, double>& freshAdvertApiData() {
    static const std::map<std::string, double> table = {
        {"sp_switch", 1},
        {"sp_switch_01", 1},
        {"sp_place_quicklyreply", 1},
        {"sp_place_deleteoption", 1},
        {"sp_place_freezs", 1},
        {"sp_place_buyzs", 1},
        {"sp_place_shake", 1},
        {"sp_switch_shao", 1},
        {"sp_place_fail", 1},
        {"sp_place_sao", 1},
        {"cp_switch", 1},
        {"cp_switch_01", 1},
        {"cp_place_start", 1},
        {"cp_place_chattomenu", 1},
        {"bn_switch", 1},
        {"bn_place_bottom", 1},
        {"bn_switch_01", 1},
        {"rate", 1},
        {"cdkey", 1},
        {"review_version", 0},
    };
    return table;
}

// None of these is in the fresh table, so advertSwitch gives 0 for them there; the review table
// sets all six.
const std::vector<std::string>& backFilledSwitches() {
    static const std::vector<std::string> names = {"sp_switch_10", "sp_switch_11", "cp_switch_04",
                                                   "cp_switch_11", "bn_switch_11", "bn_switch_04"};
    return names;
}

// switchOn asks for exactly 1, so cp_switch_11 and bn_switch_11, at 10, are off for it although
// advertSwitch returns a non-zero value.
const std::map<std::string, double>& reviewAdvertApiData() {
    static const std::map<std::string, double> table = {
        {"sp_switch", 1},
        {"sp_switch_01", 0},
        {"sp_place_quicklyreply", 1},
        {"sp_place_deleteoption", 1},
        {"sp_place_freezs", 1},
        {"sp_place_buyzs", 1},
        {"sp_place_shake", 1},
        {"sp_switch_shao", 1},
        {"sp_place_fail", 1},
        {"cp_switch", 1},
        {"cp_switch_01", 0},
        {"cp_place_start", 1},
        {"cp_place_chattomenu", 1},
        {"bn_switch", 1},
        {"bn_place_bottom", 1},
        {"bn_switch_01", 0},
        {"rate", 0},
        {"cdkey", 0},
        {"review_version", 0},
        {"sp_switch_10", 1},
        {"sp_switch_11", 0},
        {"cp_switch_04", 1},
        {"cp_switch_11", 10},
        {"bn_switch_11", 10},
        {"bn_switch_04", 1},
    };
    return table;
}

// A default GameData has no switch table; this adds it, and the other fields keep their member
// defaults.
GameData GameData::fresh() {
    GameData data;
    data.advertApiData = freshAdvertApiData();
    return data;
}

// No table and no such name both give 0; test advertApiData itself to tell them apart.
double GameData::advertSwitch(const std::string& name) const {
    if (!advertApiData) return 0;
    auto it = advertApiData->find(name);
    return it == advertApiData->end() ? 0 : it->second;
}

nlohmann::json toJson(const GameData& data) {
    // Unknown fields go in first so that the known ones, written after them, win if a name is in
    // both.
    nlohmann::json j =
        data.unknownFields.is_object() ? data.unknownFields : nlohmann::json::object();
    j["Appraisal"] = data.Appraisal;
    j["Appraisal_time"] = data.Appraisal_time;
    j["refreshDate"] = data.refreshDate;
    j["review_version"] = data.review_version;
    j["serverId"] = data.serverId;
    j["cdkeys"] = data.cdkeys;
    if (data.advertApiData) {
        nlohmann::json switches = nlohmann::json::object();
        for (auto& [name, value] : *data.advertApiData)
            switches[name] = value;
        j["advertApiData"] = switches;
    } else {
        // unknownFields may hold this key; left in, it could be read back as a table the record
        // does not have.
        j.erase("advertApiData");
    }
    // Set to an array before the loop, so an empty list is stored as [] and replaces a value of
    // that name from unknownFields.
    j["LikingDegree"] = nlohmann::json::array();
    for (auto& r : data.LikingDegree) {
        j["LikingDegree"].push_back(
            {{"sex", r.sex}, {"roleId", r.roleId}, {"degree", r.degree}, {"date", r.date}});
    }
    j["JingPinOwned"] = nlohmann::json::array();
    for (auto& g : data.JingPinOwned)
        j["JingPinOwned"].push_back({{"id", g.id}, {"num", g.num}});
    return j;
}

namespace {

// A whole-number field; one that is not a number keeps `fallback`, and so (with a console line)
// does one beyond what the field holds.
template <class T>
T numberOr(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    // For int this is 2147483648.0. For long long the maximum already rounds up to 2^63 as a
    // double and adding 1 changes nothing, so the test below must be a strict less-than: 2^63
    // itself does not fit.
    const double above = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    // Written as a negated range so that NaN, which fails both comparisons, gets the fallback too.
    if (!(value >= static_cast<double>(std::numeric_limits<T>::min()) && value < above)) {
        logLine("DataManager", "load",
                std::string(key) + " 超出范围, 按 " + std::to_string(fallback));
        return fallback;
    }
    // Integers are read directly, since a long long above 2^53 can lose digits in a double; a
    // fraction is cut toward zero, 3.9 to 3.
    return it->is_number_float() ? static_cast<T>(value) : it->get<T>();
}

// A whole number of a liking record or a gift entry within [lo, hi]: a value that is missing,
// not a number or out of range is replaced (clamped, or `fallback`) with a console line.
int rangedNumber(const nlohmann::json& j, const char* key, int fallback, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) {
        logLine("DataManager", "load",
                std::string(key) + " 不是数字, 按 " + std::to_string(fallback));
        return fallback;
    }
    const double value = it->get<double>();
    // NaN would slip past both range tests below and reach the cast to int, which is undefined for
    // it.
    if (std::isnan(value)) return fallback;
    if (value < lo || value > hi) {
        // With bounds 0 and 100, 140 becomes 100 and -5 becomes 0.
        const int clamped = value < lo ? lo : hi;
        logLine("DataManager", "load",
                std::string(key) + " 超出范围, 按 " + std::to_string(clamped));
        return clamped;
    }
    return static_cast<int>(value);
}

constexpr int kMaxDays = 100000;
// Also the upper bound for gift ids and role ids.
constexpr int kMaxGiftCount = 99999;

// The keys gameDataFromJson reads itself. A field added there belongs here too, or its stored
// value is also carried along in unknownFields.
const char* const kKnownFields[] = {"Appraisal",      "Appraisal_time", "refreshDate",
                                    "review_version", "serverId",       "cdkeys",
                                    "advertApiData",  "LikingDegree",   "JingPinOwned"};

}  // namespace

GameData gameDataFromJson(const nlohmann::json& j) {
    GameData data = GameData::fresh();
    // This case keeps the fresh switch table, while an object without a table ends up with none.
    if (!j.is_object()) return data;
    data.Appraisal = numberOr(j, "Appraisal", data.Appraisal);
    data.Appraisal_time = numberOr(j, "Appraisal_time", data.Appraisal_time);
    data.refreshDate = numberOr(j, "refreshDate", data.refreshDate);
    data.serverId = numberOr(j, "serverId", data.serverId);
    if (auto it = j.find("review_version"); it != j.end()) {
        if (it->is_string()) data.review_version = it->get<std::string>();
        // A number is kept as its JSON text, so 12 becomes "12".
        if (it->is_number()) data.review_version = it->dump();
    }
    data.cdkeys.clear();
    if (auto it = j.find("cdkeys"); it != j.end() && it->is_array()) {
        for (auto& code : *it) {
            if (code.is_string()) data.cdkeys.push_back(code.get<std::string>());
        }
    }
    // Drops the table fresh() put in, so a record stored without one stays distinct from one that
    // has it.
    data.advertApiData.reset();
    if (auto it = j.find("advertApiData"); it != j.end() && it->is_object()) {
        std::map<std::string, double> switches;
        for (auto s = it->begin(); s != it->end(); ++s) {
            // JSON true and false are not numbers, so such a switch is dropped and advertSwitch
            // gives 0 for it.
            if (s->is_number()) switches[s.key()] = s->get<double>();
        }
        data.advertApiData = std::move(switches);
    }
    if (auto it = j.find("LikingDegree"); it != j.end() && it->is_array()) {
        for (auto& r : *it) {
            if (!r.is_object()) continue;
            LikingDegreeRecord rec;
            if (auto sex = r.find("sex"); sex != r.end() && sex->is_string()) {
                rec.sex = sex->get<std::string>();
            }
            rec.roleId = rangedNumber(r, "roleId", 0, 0, kMaxGiftCount);
            rec.degree = rangedNumber(r, "degree", 0, 0, 100);
            rec.date = rangedNumber(r, "date", 0, 0, kMaxDays);
            data.LikingDegree.push_back(rec);
        }
    }
    if (auto it = j.find("JingPinOwned"); it != j.end() && it->is_array()) {
        for (auto& g : *it) {
            if (!g.is_object()) continue;
            GiftEntry entry{rangedNumber(g, "id", 0, 0, kMaxGiftCount),
                            rangedNumber(g, "num", 0, 0, kMaxGiftCount)};
            // A count of -3 is clamped to 0 and its entry dropped. Entries with the same id are
            // kept apart, not added up.
            if (entry.num > 0) data.JingPinOwned.push_back(entry);
        }
    }
    data.unknownFields = nlohmann::json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* name : kKnownFields)
            known = known || it.key() == name;
        if (!known) data.unknownFields[it.key()] = *it;
    }
    return data;
}

}  // namespace hl
