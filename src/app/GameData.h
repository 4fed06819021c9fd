#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// The liking degree of a dated character numbered above 15.
struct LikingDegreeRecord {
    std::string sex;
    int roleId = 0;
    int degree = 70;  // percent; 60 or more is a good mood
    int date = 0;     // consecutive days spent below 60
};

// One kind of gift owned.
struct GiftEntry {
    int id = 0;
    int num = 0;
};

// The game data record, saved whole as data.dat. Field names are the stored names.
struct GameData {
    int Appraisal = 0;             // rating prompt: 0 idle, 100 due, 1 link opened, 2 rewarded
    long long Appraisal_time = 0;  // when the rating link was opened; 0 when never
    long long refreshDate = 0;     // yymmddHH stamp of the last day change seen
    std::string review_version = "0";
    long long serverId = 0;
    std::vector<std::string> cdkeys;
    // The remote switches; absent in a stored record that lacks them.
    std::optional<std::map<std::string, double>> advertApiData;
    std::vector<LikingDegreeRecord> LikingDegree;
    std::vector<GiftEntry> JingPinOwned;
    // Fields of a stored record this build does not know, kept so a save does not drop them.
    nlohmann::json unknownFields = nlohmann::json::object();

    // The record of a first start.
    static GameData fresh();

    // The value of a switch; 0 when absent.
    [[nodiscard]] double advertSwitch(const std::string& name) const;
    [[nodiscard]] bool switchOn(const std::string& name) const { return advertSwitch(name) == 1; }
};

// The switches of a first start, and the six that the back-fill adds with 0 when missing.
const std::map<std::string, double>& freshAdvertApiData();
const std::vector<std::string>& backFilledSwitches();
// The values forced while the running version is the one under review ("sp_place_sao" absent).
const std::map<std::string, double>& reviewAdvertApiData();

nlohmann::json toJson(const GameData& data);
// Reads a stored record. Fields that are missing or of the wrong type get their fresh values
// (the switch table stays absent when the stored record has none).
GameData gameDataFromJson(const nlohmann::json& json);

}  // namespace hl
