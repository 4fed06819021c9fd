// The save store's values of each cast: its lists ("#"-joined character ids: dated, kept, lost,
// found by the scan), its unread count, the scan's and the shake's state, the circle record.
#include <string>
#include <vector>

#include "app/utils/SavePartnerKeys.h"

namespace hl {
namespace {

// The scan's pool before it revealed anyone: characters 11 to 18.
constexpr const char* kFullSweepPool = "11#12#13#14#15#16#17#18";

}  // namespace

std::string SavePartnerKeys::getTalkList(const std::string& sex) const {
    return getText(sex + "talklist", "");
}
void SavePartnerKeys::setTalkList(const std::string& sex, const std::string& list) {
    setText(sex + "talklist", list);
}
// Appends at the end even when the id is already listed. Where one entry per id is wanted,
// moveTalkList gives that.
void SavePartnerKeys::addTalkList(const std::string& sex, long long id) {
    appendToList(sex + "talklist", id);
}
void SavePartnerKeys::removeTalkList(const std::string& sex, long long id) {
    removeFromList(sex + "talklist", id, "");
}
// Puts the id first and keeps the order of the others: moving 5 in "3#5#8" gives "5#3#8". An id
// that was not listed is inserted, and repeated entries of it shrink to one. An empty list becomes
// just the id.
void SavePartnerKeys::moveTalkList(const std::string& sex, long long id) {
    std::vector<std::string> items{idText(id)};
    for (auto& item : hash_list::split(getTalkList(sex))) {
        if (item != idText(id)) items.push_back(item);
    }
    setTalkList(sex, hash_list::join(items));
}
// Returns the first match, counted from 1: in "3#5#8" the id 8 is at 3. The comparison is by text,
// so an item spelled "08" would not match 8.
std::optional<int> SavePartnerKeys::findPosByList(const std::string& sex, long long id) const {
    auto items = hash_list::split(getTalkList(sex));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == idText(id)) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}
std::string SavePartnerKeys::getKeepList(const std::string& sex) const {
    return getText(sex + "keeplist", "");
}
void SavePartnerKeys::addKeepList(const std::string& sex, long long id) {
    appendToList(sex + "keeplist", id);
}
std::string SavePartnerKeys::getLostList(const std::string& sex) const {
    return getText(sex + "lostlist", "");
}
void SavePartnerKeys::setLostList(const std::string& sex, const std::string& list) {
    setText(sex + "lostlist", list);
}
// Taking out the last id leaves an empty text, which reads the same as an absent key.
void SavePartnerKeys::removeLostList(const std::string& sex, long long id) {
    removeFromList(sex + "lostlist", id, "");
}
// An absent key reads as 1, so a cast starts with one unread message until a count is written.
long long SavePartnerKeys::getNewMessageNums(const std::string& sex) const {
    return getInt(sex + "newmessage", 1);
}
void SavePartnerKeys::setNewMessageNums(const std::string& sex, long long n) {
    setInt(sex + "newmessage", n);
}
std::string SavePartnerKeys::getSweepChatIds(const std::string& sex) const {
    return getText(sex + "sweepids", "");
}
void SavePartnerKeys::setSweepChatIds(const std::string& sex, const std::string& list) {
    setText(sex + "sweepids", list);
}
// Edits the list of those found by the scan. The pool still to be found is a separate key, changed
// by removeRemainChatIds, so neither call updates the other list.
void SavePartnerKeys::removeSweepChatIds(const std::string& sex, long long id) {
    removeFromList(sex + "sweepids", id, "");
}
// The result has three forms: the full pool while the key is absent, the ids left, or "null" once
// the pool is used up. A caller must test for "null" before splitting, because split would return
// it as one item.
std::string SavePartnerKeys::getRemainSweepIds(const std::string& sex) const {
    return getText(sex + "remainsweepids", kFullSweepPool);
}
void SavePartnerKeys::setRemainSweepIds(const std::string& sex, const std::string& list) {
    setText(sex + "remainsweepids", list);
}
// The first removal starts from the default pool: taking out 13 writes "11#12#14#15#16#17#18".
// Taking out the last id writes "null", and a further removal leaves "null" in place, since that
// item equals no id.
void SavePartnerKeys::removeRemainChatIds(const std::string& sex, long long id) {
    // An exhausted pool is "null", which differs from the absent key's full default pool.
    removeFromList(sex + "remainsweepids", id, "null", kFullSweepPool);
}
// An absent key reads as 0, the start of the epoch, so the time since the last scan comes out very
// large before any date is stored.
long long SavePartnerKeys::getSweepDate(const std::string& sex) const {
    return getInt(sex + "sweepdate", 0);
}
void SavePartnerKeys::setSweepDate(const std::string& sex, long long epochSeconds) {
    setInt(sex + "sweepdate", epochSeconds);
}
// The shake's count, id, distance and date are four separate keys with separate writes. A caller
// that needs them to agree has to set them inside one Transaction.
long long SavePartnerKeys::getShakeCounts(const std::string& sex) const {
    return getInt(sex + "shakecounts", 0);
}
void SavePartnerKeys::setShakeCounts(const std::string& sex, long long n) {
    setInt(sex + "shakecounts", n);
}
// 0 stands for an absent key as well as for a stored 0, so the two cannot be told apart here.
long long SavePartnerKeys::getShakeId(const std::string& sex) const {
    return getInt(sex + "shakeid", 0);
}
void SavePartnerKeys::setShakeId(const std::string& sex, long long id) {
    setInt(sex + "shakeid", id);
}
long long SavePartnerKeys::getShakeDistance(const std::string& sex) const {
    return getInt(sex + "shakedistance", 0);
}
void SavePartnerKeys::setShakeDistance(const std::string& sex, long long metres) {
    setInt(sex + "shakedistance", metres);
}
long long SavePartnerKeys::getShakeDate(const std::string& sex) const {
    return getInt(sex + "shakedate", 0);
}
void SavePartnerKeys::setShakeDate(const std::string& sex, long long epochSeconds) {
    setInt(sex + "shakedate", epochSeconds);
}
// The text is handed over as stored. Splitting it, and treating an empty text as no entries, is
// left to the caller.
std::string SavePartnerKeys::getCircleRecord(const std::string& sex) const {
    return getText(sex + "circlerecord", "");
}
void SavePartnerKeys::setCircleRecord(const std::string& sex, const std::string& list) {
    setText(sex + "circlerecord", list);
}
// Reads as 0 until an id is set. Setting 0 brings that reading back.
long long SavePartnerKeys::getNewFriendSmsId(const std::string& sex) const {
    return getInt(sex + "newfriendsmsid", 0);
}
void SavePartnerKeys::setNewFriendSmsId(const std::string& sex, long long id) {
    setInt(sex + "newfriendsmsid", id);
}

}  // namespace hl
