#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/GameData.h"
#include "app/Platform.h"
#include "app/Random.h"
#include "engine/core/Scheduler.h"

namespace hl {

class Analytics;
class Clock;
class ContentSource;
class RecordStore;
class SaveStore;
class Shell;
struct GlobalState;

// A local notification the shell should schedule.
struct PushEntry {
    std::string key;
    long long time = 0;  // seconds from now
    std::string des;
};

// Everything the data manager works with, handed in so that tests can build it alone.
struct DataManagerDeps {
    RecordStore& records;
    SaveStore& save;
    const Clock& clock;
    Scheduler& scheduler;
    Analytics& analytics;
    Shell& shell;
    GlobalState& globals;
    const ContentSource& content;
    Platform platform;
    RandomInt random;
};

// The save store's key that holds the sealed record an action committed until data.dat holds it
// too ("" when none).
inline constexpr const char* kCarriedRecordKey = "datarecord";

// The record a start loads: the one the last commit carried (`carried`, the bytes under
// kCarriedRecordKey) when data.dat did not get it yet and it passes its check, else data.dat's
// (or its previous copy); nullopt when neither holds one.
struct LoadedRecord {
    std::optional<nlohmann::json> record;
    bool fromCarried = false;
};
[[nodiscard]] LoadedRecord recordToLoad(const std::string& carried, RecordStore& records);

// Keeps the game data record (g_data): loads it once, back-fills and sets the remote switches,
// saves it whole (coalesced to one write a second after the first change, or at once), and
// offers the record's rules: day change, daily liking update, gift inventory, push list and
// the preview of a character's next message.
class DataManager {
  public:
    explicit DataManager(DataManagerDeps deps);
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Loads the record (the one a commit carried, else data.dat's, else fresh), back-fills the
    // switches and applies the review-version rule. Called once, right after construction.
    void loadData();

    // Saves the record: coalesced (one write a second after the first request) unless
    // `immediate`. Returns false when an immediate write failed (a pending coalesced save is
    // then replaced by it). Inside a player action the record is saved with the action instead:
    // its commit carries the sealed record in the save store (kCarriedRecordKey), data.dat is
    // written once the commit is durable, and the carried copy is then cleared; a game killed in
    // between finds it at the next start (loadData). A dropped action leaves a coalesced save.
    bool saveData(bool immediate = false);
    // Writes a pending coalesced save now (orderly exit).
    void flush();
    [[nodiscard]] bool waitToSave() const { return _waitToSave; }

    [[nodiscard]] GameData& data() { return data_; }
    [[nodiscard]] const GameData& data() const { return data_; }

    // The first liking record of that character; nullptr when none.
    [[nodiscard]] LikingDegreeRecord* getLikingDegree(const std::string& sex, int id);
    // The daily liking update for `days` days.
    void resetLikingDegree(int days);
    // Days since the last day change (the day turns at 08:00 local time); nullopt when none.
    std::optional<int> compareDate();
    // The current day stamp yymmddHH of the moment eight hours before now.
    [[nodiscard]] long long dayStamp() const;

    [[nodiscard]] GiftEntry* getJpOwnedTbl(int id);
    void addJingPinOwned(int id, int n);
    void subJingPinOwned(int id, int n);

    [[nodiscard]] std::vector<PushEntry> getPushList() const;

    // Line number of a character's next message, and its one-line preview.
    [[nodiscard]] int getProcessIdx(const std::string& key) const;
    [[nodiscard]] std::string getContent(const std::string& key) const;

    // Ad requests: PlayVideo sets BannerType 1 and asks the shell for an ad of `kind`.
    void PlayVideo(int kind);
    void CloseBanner();
    [[nodiscard]] int bannerType() const { return BannerType; }

    // The review-version rule against the online parameters (run by loadData()).
    void applyReviewVersionRule();

  private:
    void backFillSwitches();
    bool writeRecord();
    // The action's commit: the sealed record joins it; once durable, data.dat follows.
    void carryRecord();
    void landCarriedRecord();

    DataManagerDeps deps_;
    GameData data_;
    bool _waitToSave = false;
    bool savedWithAction_ = false;  // the open action changed the record
    bool carriedLeft_ = false;      // the save store holds a carried record
    int BannerType = 0;
    Scheduler::TimerId saveTimer_ = 0;
};

// The global ad request: iOS onAdvert(kind, sub), Android onLevelComplete(kind); the desktop
// plays its simulated rewarded video when one is switched on, else only logs.
void PlayVideo(Shell& shell, Platform platform, int kind, int sub = 0);

// A preview line: every emoji code ("/" and two letters) becomes "[表情]".
[[nodiscard]] std::string replaceEmojiCodes(const std::string& text, const std::string& with);

}  // namespace hl
