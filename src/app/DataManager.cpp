/*
 * Holds one game record in memory and gets it to disk by two routes. Outside a player action
 * saveData() writes data.dat at once or through a one-second timer; inside one it only sets a
 * flag, and the commit hooks put the sealed record into the save store first and into data.dat
 * afterwards. loadData() has to come first, or the other calls work on a fresh record. The push
 * list and message previews are built from the save store and the script, not from the record.
 */
#include "app/DataManager.h"

#include <cctype>
#include <cstdlib>

#include "app/Globals.h"
#include "app/items/ContentSource.h"
#include "app/rules/Discovery.h"
#include "app/utils/SaveStore.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/record/RecordStore.h"
#include "platform/shell/Shell.h"

namespace hl {

LoadedRecord recordToLoad(const std::string& carried, RecordStore& records) {
    if (!carried.empty()) {
        if (auto opened = records.open(carried)) return {std::move(opened), true};
    }
    return {records.load(), false};
}

DataManager::DataManager(DataManagerDeps deps) : deps_(std::move(deps)), data_(GameData::fresh()) {
    deps_.save.setCommitHooks([this] { carryRecord(); }, [this] { landCarriedRecord(); });
    // A rollback leaves data_ as the action changed it, so the record still has to be saved. The
    // flag is cleared first, so that a later commit does not carry a record on this action's
    // account.
    deps_.save.addRollbackListener(this, [this] {
        if (!savedWithAction_) return;
        savedWithAction_ = false;
        saveData();
    });
}

// The hooks and the timer capture this, so they must go before the object does. A waiting save is
// dropped, not written: call flush() first to keep it.
DataManager::~DataManager() {
    deps_.save.setCommitHooks({}, {});
    deps_.save.removeRollbackListener(this);
    deps_.scheduler.cancelAll(this);
}

void DataManager::loadData() {
    // A record committed with an action but not yet in data.dat when the game stopped is the
    // newest one: it goes to data.dat now.
    const std::string carriedBytes = deps_.save.getText(kCarriedRecordKey, "");
    const auto [record, fromCarried] = recordToLoad(carriedBytes, deps_.records);
    if (!carriedBytes.empty() && !fromCarried)
        logLine("DataManager", "initData", "存档中的数据记录未通过校验, 不使用");
    if (fromCarried) {
        data_ = gameDataFromJson(*record);
        logLine("DataManager", "initData", "用随操作保存的数据记录");
        carriedLeft_ = true;
        writeRecord();
    } else if (record) {
        if (!carriedBytes.empty()) deps_.save.setText(kCarriedRecordKey, "");
        data_ = gameDataFromJson(*record);
        logLine("DataManager", "initData", "已有数据记录, 用存档数据");
    } else {
        data_ = GameData::fresh();
        logLine("DataManager", "initData", "没有数据记录, 用默认值");
    }
    // Missing switches must be added first, because the review rule, when the versions differ,
    // walks only the names already present. The two saveData() calls share one timer and so one
    // write.
    backFillSwitches();
    saveData();
    if (deps_.platform == Platform::Ios) deps_.shell.getverson();
    applyReviewVersionRule();
    saveData();
}

void DataManager::backFillSwitches() {
    if (!data_.advertApiData) return;
    for (const auto& name : backFilledSwitches())
        data_.advertApiData->try_emplace(name, 0);
}

void DataManager::applyReviewVersionRule() {
    if (!data_.advertApiData) return;
    std::string online = deps_.analytics.getConfigParams("review_version");
    if (!online.empty()) data_.review_version = online;
    if (data_.review_version != deps_.globals.Cur_version) {
        for (auto& [name, value] : *data_.advertApiData) {
            std::string param = deps_.analytics.getConfigParams(name);
            if (param.empty()) continue;
            char* end = nullptr;
            double number = std::strtod(param.c_str(), &end);
            // The whole text must be a number: "1" gives 1, while "1x" and "on" give 0. An empty
            // parameter keeps the old value.
            value = (end != param.c_str() && *end == '\0') ? number : 0;
        }
    } else {
        for (auto& [name, value] : reviewAdvertApiData())
            (*data_.advertApiData)[name] = value;
    }
}

// The result speaks for data.dat alone. If emptying the carried key fails, carriedLeft_ stays true
// and the next successful write tries again.
bool DataManager::writeRecord() {
    if (!deps_.records.save(toJson(data_))) return false;
    // data.dat now holds the newest record: a copy an earlier commit carried is spent.
    if (carriedLeft_) carriedLeft_ = !deps_.save.setText(kCarriedRecordKey, "");
    return true;
}

bool DataManager::saveData(bool immediate) {
    if (deps_.save.inTransaction()) {
        // The true returned here means only that the save was noted, even for an immediate one.
        savedWithAction_ = true;
        return true;
    }
    if (immediate) {
        if (_waitToSave) {
            deps_.scheduler.cancel(saveTimer_);
            _waitToSave = false;
        }
        return writeRecord();
    }
    // Later requests do not restart the timer: changes at 0 s and 0.9 s are both written at 1 s,
    // because the record is turned into JSON when the timer fires.
    if (_waitToSave) return true;
    _waitToSave = true;
    saveTimer_ = deps_.scheduler.after(this, 1.0, [this] {
        _waitToSave = false;
        writeRecord();
        logLine("DataManager", "saveData", "保存数据!!!");
    });
    return true;
}

// Sealing waits for the commit, so the copy also holds changes the action made after its first
// saveData().
void DataManager::carryRecord() {
    if (!savedWithAction_) return;
    deps_.save.setText(kCarriedRecordKey, deps_.records.seal(toJson(data_)));
    carriedLeft_ = true;
}

void DataManager::landCarriedRecord() {
    if (!savedWithAction_) return;
    savedWithAction_ = false;
    if (_waitToSave) {
        deps_.scheduler.cancel(saveTimer_);
        _waitToSave = false;
    }
    // Should data.dat not be written, the carried copy stays for the next start.
    writeRecord();
}

void DataManager::flush() {
    if (!_waitToSave) return;
    deps_.scheduler.cancel(saveTimer_);
    _waitToSave = false;
    writeRecord();
    logLine("DataManager", "saveData", "保存数据!!!");
}

LikingDegreeRecord* DataManager::getLikingDegree(const std::string& sex, int id) {
    for (auto& record : data_.LikingDegree) {
        if (record.sex == sex && record.roleId == id) return &record;
    }
    return nullptr;
}

// A degree of 60 or more is drawn anew and its date set to 0, whatever days is; below that the
// days add up: date 2 with days 3 becomes 5.
void DataManager::resetLikingDegree(int days) {
    for (auto& record : data_.LikingDegree) {
        if (record.degree >= 60) {
            record.degree = setLikingDegreeByDate(deps_.random);
            record.date = 0;
        } else {
            record.date += days;
        }
    }
}

// 28800 seconds are eight hours: at 07:59 local time the stamp still ends in hour 23 of the
// previous day, at 08:00 in hour 00 of the new one.
long long DataManager::dayStamp() const {
    std::string text = Clock::formatLocal(deps_.clock.nowSeconds() - 28800, "%y%m%d%H");
    return std::atoll(text.c_str());
}

// The stored stamp moves with each reported change, so the caller must use the count it gets. A
// stored 0 means no day is known yet: today is noted and no change reported.
std::optional<int> DataManager::compareDate() {
    long long stamp = dayStamp();
    if (data_.refreshDate == 0) {
        data_.refreshDate = stamp;
        saveData();
        return std::nullopt;
    }
    int days = compare(stamp, data_.refreshDate);
    if (days > 0) {
        data_.refreshDate = stamp;
        saveData();
        return days;
    }
    return std::nullopt;
}

GiftEntry* DataManager::getJpOwnedTbl(int id) {
    for (auto& entry : data_.JingPinOwned) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

void DataManager::addJingPinOwned(int id, int n) {
    if (GiftEntry* entry = getJpOwnedTbl(id)) {
        entry->num += n;
    } else {
        data_.JingPinOwned.push_back({id, n});
    }
    saveData();
}

// An amount at or below zero removes the entry: 3 owned minus 5 leaves none, not -2. An unknown id
// changes nothing, yet the record is still saved.
void DataManager::subJingPinOwned(int id, int n) {
    auto& owned = data_.JingPinOwned;
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->id != id) continue;
        it->num -= n;
        if (it->num <= 0) owned.erase(it);
        break;
    }
    saveData(true);
}

std::vector<PushEntry> DataManager::getPushList() const {
    std::vector<PushEntry> list;
    const std::string sex = deps_.save.getRoleSex();
    const long long now = deps_.clock.nowSeconds();
    for (const auto& item : hash_list::split(deps_.save.getNoticeInfos())) {
        // char_id-save_times-times-nums
        auto a = item.find('-');
        // npos is handed on from search to search, so the one test of c catches an entry with
        // fewer than three dashes.
        auto b = a == std::string::npos ? a : item.find('-', a + 1);
        auto c = b == std::string::npos ? b : item.find('-', b + 1);
        if (c == std::string::npos) continue;
        std::string key = item.substr(0, a);
        long long saved = std::atoll(item.substr(a + 1, b - a - 1).c_str());
        long long delay = std::atoll(item.substr(b + 1, c - b - 1).c_str());
        long long nums = std::atoll(item.substr(c + 1).c_str());
        if (nums != 0 || key.find(sex) == std::string::npos) continue;
        // For "girl3-1000-600-0" at time 1200 this gives 1000 + 600 - 1200 = 400 seconds.
        long long in = saved + delay - now;
        // A reply that is already due waits in the game for its screen; nothing to announce.
        if (in <= 0) continue;
        list.push_back({key, in, getContent(key)});
    }
    const long long shakeNext = discovery::shakeReadyTime(
        deps_.globals, deps_.save.getShakeDate(sex), deps_.save.getShakeCounts(sex));
    if (shakeNext - now > 0) {
        list.push_back({"shake", shakeNext - now, "来了一个新的朋友，快去摇一摇查看吧~~"});
    }
    long long sweep = deps_.save.getSweepDate(sex) - now;
    if (sweep > 0) list.push_back({"sweep", sweep, "来了新的朋友，快去扫一扫查看吧~~"});
    return list;
}

int DataManager::getProcessIdx(const std::string& key) const {
    const std::string sex = deps_.save.getRoleSex();
    // The prefix length comes from the current role's sex, so the key must belong to that sex:
    // "girl12" gives "12".
    const std::size_t prefix = sex == "girl" ? 4 : 3;
    const std::string id = key.size() > prefix ? key.substr(prefix) : "";
    const int count =
        static_cast<int>(hash_list::split(deps_.save.getProcessList(sex, "process" + id)).size());
    const long long impression = deps_.save.getInt(sex + "impression" + id, 0);
    return (count >= 20 && impression < 70) ? 2 * count + 3 : 2 * count + 1;
}

// "hi/abc" becomes "hi", the replacement and "c"; a slash without two letters after it stays. The
// casts are needed because isalpha() is undefined for negative char values, which UTF-8 bytes can
// be.
std::string replaceEmojiCodes(const std::string& text, const std::string& with) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 2 < text.size() &&
            std::isalpha(static_cast<unsigned char>(text[i + 1])) &&
            std::isalpha(static_cast<unsigned char>(text[i + 2]))) {
            out += with;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string DataManager::getContent(const std::string& key) const {
    auto line = deps_.content.scriptLine(key, getProcessIdx(key));
    if (!line || line->empty()) return "";
    std::string text = replaceEmojiCodes(line->front(), "[表情]");
    return text == "sound" ? "[语音]" : text;
}

void PlayVideo(Shell& shell, Platform platform, int kind, int sub) {
    switch (platform) {
        case Platform::Ios:
            shell.onAdvert(kind, sub);
            return;
        case Platform::Android:
            shell.onLevelComplete(kind);
            return;
        default:
            if (kind == 1 && shell.playSimulatedVideo()) return;
            logLine("Globals", "PlayVideo", "视频");
    }
}

void DataManager::PlayVideo(int kind) {
    BannerType = 1;
    // The hl:: is required: inside the class the bare name finds this member, which hides the free
    // function.
    hl::PlayVideo(deps_.shell, deps_.platform, kind);
}

void DataManager::CloseBanner() {
    if (BannerType == 0) {
        logLine("DataManager", "CloseBanner", "无Banner广告");
        return;
    }
    if (deps_.platform == Platform::Ios) deps_.shell.CloseBanner(BannerType);
    if (deps_.platform == Platform::Android) deps_.shell.closeBanner(0);
    // Reset last, because the iOS call above still passes the type; a second call then only logs.
    BannerType = 0;
}

}  // namespace hl
