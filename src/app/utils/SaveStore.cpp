// The save store's keys of one character (her date's stage, lines and impression, her countdown)
// and of her circle posts.
#include <string>
#include <utility>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"

namespace hl {
// --- per character ---

long long SaveStore::getCurIndexByNPC(const std::string& sex, const std::string& key) const {
    // Here the key already contains the character number: "girl" and "curIndex8" give
    // "girlcurIndex8". Before the first write the index reads as 1.
    return getInt(sex + key, 1);
}
void SaveStore::setCurIndexByNPC(const std::string& sex, const std::string& key, long long index) {
    setInt(sex + key, index);
}

// The time list's key puts "time" before the key word: girl + time + process8.
std::pair<std::string, std::string> SaveStore::getProcessByNPC(const std::string& sex,
                                                               const std::string& key) const {
    // The two texts are parallel, item for item. Before anything is stored they read as "1" and
    // the present hour and minute, so this default time moves on with the clock until a write
    // fixes it.
    return {getProcessList(sex, key), getText(sex + "time" + key, nowHourMinute())};
}
std::string SaveStore::getProcessList(const std::string& sex, const std::string& key) const {
    return getText(sex + key, "1");
}
void SaveStore::setProcessByNPC(const std::string& sex, const std::string& key, long long line) {
    Transaction both(*this);  // the two lists grow together or not at all
    // On the first call neither key exists, so the defaults supply the first item of both lists
    // and each is stored with two items.
    auto [process, times] = getProcessByNPC(sex, key);
    setText(sex + key, process + "#" + idText(line));
    setText(sex + "time" + key, times + "#" + nowHourMinute());
}
void SaveStore::resetProcessByNpc(const std::string& sex, const std::string& key) {
    Transaction both(*this);
    setText(sex + key, "1");
    setText(sex + "time" + key, nowHourMinute());
}
// The overloads by number only build the key word and pass it on, so both forms reach the same
// value: id 8 here equals the key "curIndex8".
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
std::string SaveStore::getProcessList(const std::string& sex, long long id) const {
    return getProcessList(sex, "process" + idText(id));
}
// Needs no Transaction of its own, since the overload it calls opens one around both writes.
void SaveStore::setProcessByNPC(const std::string& sex, long long id, long long line) {
    setProcessByNPC(sex, "process" + idText(id), line);
}
void SaveStore::resetProcessByNpc(const std::string& sex, long long id) {
    resetProcessByNpc(sex, "process" + idText(id));
}
long long SaveStore::getImpression(const std::string& sex, long long id) const {
    return getInt(sex + "impression" + idText(id), 0);
}
// Leaves the stored maximum alone. A caller that raises the impression above it must also call
// setMaxImpression.
void SaveStore::setImpression(const std::string& sex, long long id, long long value) {
    setInt(sex + "impression" + idText(id), value);
}
long long SaveStore::getMaxImpression(const std::string& sex, long long id) const {
    return getInt(sex + "maximpression" + idText(id), 0);
}
void SaveStore::setMaxImpression(const std::string& sex, long long id, long long value) {
    setInt(sex + "maximpression" + idText(id), value);
}
bool SaveStore::getIsRemoveAnswer(const std::string& sex, long long id) const {
    return getFlag(sex + "isremove" + idText(id), false);
}
void SaveStore::setIsRemoveAnswer(const std::string& sex, long long id, bool value) {
    setFlag(sex + "isremove" + idText(id), value);
}
// Holds a moment in epoch seconds, not a remaining time. 0 is what an absent key gives.
long long SaveStore::getCountDownByFailId(const std::string& sex, long long id) const {
    return getInt(sex + "countdown" + idText(id), 0);
}
void SaveStore::setCountDownByFailId(const std::string& sex, long long id, long long epochSeconds) {
    setInt(sex + "countdown" + idText(id), epochSeconds);
}
bool SaveStore::getIsHeard(const std::string& sex, long long id) const {
    return getFlag(sex + "heard" + idText(id), false);
}
void SaveStore::setIsHeard(const std::string& sex, long long id, bool value) {
    setFlag(sex + "heard" + idText(id), value);
}

// --- per circle post ---

bool SaveStore::getCircleDianZan(const std::string& sex, long long id, int post) const {
    // The key word stands between the two numbers and keeps them apart: character 1 with post 12
    // gives "girl1circledianzan12", and character 11 with post 2 gives "girl11circledianzan2".
    // Joined directly, both would end in 112.
    return getFlag(sex + idText(id) + "circledianzan" + std::to_string(post), false);
}
void SaveStore::setCircleDianZan(const std::string& sex, long long id, int post, bool value) {
    setFlag(sex + idText(id) + "circledianzan" + std::to_string(post), value);
}
// With no date stored this returns the current epoch seconds as text and does not save them. A
// later read therefore gives a later time until setCirclePublishDate writes one.
std::string SaveStore::getCirclePublishDate(const std::string& sex, long long id, int post) const {
    return getText(sex + idText(id) + "circledate" + std::to_string(post),
                   idText(clock().nowSeconds()));
}
void SaveStore::setCirclePublishDate(const std::string& sex, long long id, int post,
                                     const std::string& value) {
    // Stored unchecked. The getter's default is epoch seconds in decimal, so a value in another
    // form would give its readers two formats to handle.
    setText(sex + idText(id) + "circledate" + std::to_string(post), value);
}

}  // namespace hl
