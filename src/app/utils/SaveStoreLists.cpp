// The save store's values of each cast: its lists ("#"-joined character ids: dated, kept, lost,
// found by the scan), its unread count, the scan's and the shake's state, the circle record.
#include <string>
#include <vector>

#include "app/utils/SaveStore.h"

namespace hl {
namespace {

// Maps per-cast values onto text and number entries whose keys are the sex string followed by a
// fixed suffix, such as "talklist". Getters hand back a default when the key is absent, and
// setters overwrite the whole entry. List edits read the stored text, change it and write it all
// back, so no parsed list is held here between calls. Ids are compared as decimal text through
// this helper, item by item, which is why removing 1 leaves 11 alone.
std::string idText(long long id) {
    return std::to_string(id);
}

}  // namespace

// No search for duplicates is made, so adding 7 to "7#3" stores "7#3#7". The empty check keeps a
// first id from getting a leading "#".
void SaveStore::appendToList(const std::string& key, long long id) {
    std::string list = getText(key, "");
    setText(key, list.empty() ? idText(id) : list + "#" + idText(id));
}

// Drops every item equal to the id, not just the first: removing 7 from "7#3#7" leaves "3". The
// entry is written back even when the id was not found. When nothing remains, whenEmpty is stored
// in place of a joined list, so the caller decides how an emptied list reads.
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
// Replaces the stored order as well as the members; the text must already be "#"-joined, since
// nothing here checks it.
void SaveStore::setTalkList(const std::string& sex, const std::string& list) {
    setText(sex + "talklist", list);
}
// New ids go to the end, so they take the last position that findPosByList reports.
void SaveStore::addTalkList(const std::string& sex, long long id) {
    appendToList(sex + "talklist", id);
}
void SaveStore::removeTalkList(const std::string& sex, long long id) {
    removeFromList(sex + "talklist", id, "");
}
// Brings the id to the front and keeps the others in their order: moving 7 in "3#7#12" gives
// "7#3#12". An id that was not in the list is inserted, and earlier duplicates of it collapse into
// the one in front.
void SaveStore::moveTalkList(const std::string& sex, long long id) {
    std::vector<std::string> items{idText(id)};
    for (auto& item : hash_list::split(getTalkList(sex))) {
        if (item != idText(id)) items.push_back(item);
    }
    setTalkList(sex, hash_list::join(items));
}
// Positions count from 1, so in "7#3#12" the id 3 is at 2. With duplicates the first one wins, and
// an id not in the list gives nullopt rather than 0.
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
// Goes through appendToList, so keeping the same id twice leaves it in the list twice.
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
// Before the first write a cast reads as having 1 unread message, not 0, so clearing the count
// means storing a 0.
long long SaveStore::getNewMessageNums(const std::string& sex) const {
    return getInt(sex + "newmessage", 1);
}
// Numbers are handed to the store as double, which holds whole numbers exactly up to 2^53.
void SaveStore::setNewMessageNums(const std::string& sex, long long n) {
    setNumber(sex + "newmessage", static_cast<double>(n));
}
std::string SaveStore::getSweepChatIds(const std::string& sex) const {
    return getText(sex + "sweepids", "");
}
void SaveStore::setSweepChatIds(const std::string& sex, const std::string& list) {
    setText(sex + "sweepids", list);
}
// Once the last id is gone the entry holds an empty text, the same value an absent key gives.
void SaveStore::removeSweepChatIds(const std::string& sex, long long id) {
    removeFromList(sex + "sweepids", id, "");
}
// Until something is stored, the pool reads as the eight ids 11 to 18. Callers therefore can't
// tell an untouched pool from one stored in full.
std::string SaveStore::getRemainSweepIds(const std::string& sex) const {
    return getText(sex + "remainsweepids", "11#12#13#14#15#16#17#18");
}
void SaveStore::setRemainSweepIds(const std::string& sex, const std::string& list) {
    setText(sex + "remainsweepids", list);
}
// The first removal turns the default pool into a stored one: removing 11 with no key present
// writes "12#13#14#15#16#17#18".
void SaveStore::removeRemainChatIds(const std::string& sex, long long id) {
    // An exhausted pool is "null", which differs from the absent key's full default pool.
    std::vector<std::string> kept;
    for (auto& item : hash_list::split(getRemainSweepIds(sex))) {
        if (item != idText(id)) kept.push_back(item);
    }
    setRemainSweepIds(sex, kept.empty() ? "null" : hash_list::join(kept));
}
// An absent date reads as 0, the start of the epoch, so any later time compares as after it.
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
// 0 stands for no stored id here, so a stored id of 0 would look the same as none.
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
// The record is stored as given; unlike the id lists it has no add or remove helper here, so
// callers pass the complete text.
void SaveStore::setCircleRecord(const std::string& sex, const std::string& list) {
    setText(sex + "circlerecord", list);
}
long long SaveStore::getNewFriendSmsId(const std::string& sex) const {
    return getInt(sex + "newfriendsmsid", 0);
}
void SaveStore::setNewFriendSmsId(const std::string& sex, long long id) {
    setNumber(sex + "newfriendsmsid", static_cast<double>(id));
}

}  // namespace hl
