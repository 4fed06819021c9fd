#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hl {

class KeyValueStore;
class Clock;

// The player's progress as flat keys of the key-value store (reached in game code as
// SaveUtils()). Stateless: every get reads the store, every set writes it at once. Keys are the
// key word joined to the partner sex prefix, the character number and the post number without a
// separator ("girlimpression8", "girl8circledianzan2"). Lists are "#"-joined texts whose items
// are compared as texts.
class SaveStore {
  public:
    SaveStore(KeyValueStore& store, const Clock& clock) : store_(store), clock_(clock) {}

    // --- typed access to any key ---
    [[nodiscard]] std::string getText(const std::string& key, const std::string& def) const;
    // The stored number; nullopt when the stored text is not a number, `def` when absent.
    [[nodiscard]] std::optional<double> getNumber(const std::string& key, double def) const;
    // The stored number as a whole number; non-numeric texts read as `def`'s "no value" (0).
    [[nodiscard]] long long getInt(const std::string& key, long long def) const;
    [[nodiscard]] bool getFlag(const std::string& key, bool def) const;
    void setText(const std::string& key, const std::string& value);
    void setNumber(const std::string& key, double value);
    void setFlag(const std::string& key, bool value);

    // --- global values ---
    [[nodiscard]] bool getFirstLogin() const;
    void setFirstLogin(bool value);
    [[nodiscard]] std::string getRoleSex() const;
    void setRoleSex(const std::string& sex);
    [[nodiscard]] std::string getRoleName() const;
    void setRoleName(const std::string& name);
    [[nodiscard]] long long getIconId() const;
    void setIconId(long long id);
    [[nodiscard]] std::string getNoticeInfos() const;
    void setNoticeInfos(const std::string& text);
    [[nodiscard]] long long getSmsNums() const;
    void setSmsNums(long long n);
    [[nodiscard]] long long getDiamondsNums() const;
    void setDiamondsNums(long long n);
    void addDiamondsNums(long long amount);
    [[nodiscard]] std::string getSmsSaveDate() const;
    void setSmsSaveDate(const std::string& value);
    void setSmsSaveDate(long long epochSeconds);
    [[nodiscard]] bool getSoundEnable() const;
    void setSoundEnable(bool value);
    [[nodiscard]] long long getGuideType() const;
    void setGuideType(long long type);
    [[nodiscard]] long long getAchNumByName(const std::string& name) const;
    void setAchNumByName(const std::string& name, long long n);
    [[nodiscard]] long long getAchLevelByName(const std::string& name) const;
    void setAchLevelByName(const std::string& name, long long level);

    // --- per partner sex ---
    [[nodiscard]] std::string getTalkList(const std::string& sex) const;
    void setTalkList(const std::string& sex, const std::string& list);
    void addTalkList(const std::string& sex, long long id);
    void removeTalkList(const std::string& sex, long long id);
    void moveTalkList(const std::string& sex, long long id);
    // 1-based position of `id` in the message list; nullopt when absent.
    [[nodiscard]] std::optional<int> findPosByList(const std::string& sex, long long id) const;
    [[nodiscard]] std::string getKeepList(const std::string& sex) const;
    void addKeepList(const std::string& sex, long long id);
    [[nodiscard]] std::string getLostList(const std::string& sex) const;
    void setLostList(const std::string& sex, const std::string& list);
    void removeLostList(const std::string& sex, long long id);
    [[nodiscard]] long long getNewMessageNums(const std::string& sex) const;
    void setNewMessageNums(const std::string& sex, long long n);
    [[nodiscard]] std::string getSweepChatIds(const std::string& sex) const;
    void setSweepChatIds(const std::string& sex, const std::string& list);
    void removeSweepChatIds(const std::string& sex, long long id);
    [[nodiscard]] std::string getRemainSweepIds(const std::string& sex) const;
    void setRemainSweepIds(const std::string& sex, const std::string& list);
    void removeRemainChatIds(const std::string& sex, long long id);
    [[nodiscard]] long long getSweepDate(const std::string& sex) const;
    void setSweepDate(const std::string& sex, long long epochSeconds);
    [[nodiscard]] long long getShakeCounts(const std::string& sex) const;
    void setShakeCounts(const std::string& sex, long long n);
    [[nodiscard]] long long getShakeId(const std::string& sex) const;
    void setShakeId(const std::string& sex, long long id);
    [[nodiscard]] long long getShakeDistance(const std::string& sex) const;
    void setShakeDistance(const std::string& sex, long long metres);
    [[nodiscard]] long long getShakeDate(const std::string& sex) const;
    void setShakeDate(const std::string& sex, long long epochSeconds);
    [[nodiscard]] std::string getCircleRecord(const std::string& sex) const;
    void setCircleRecord(const std::string& sex, const std::string& list);
    [[nodiscard]] long long getNewFriendSmsId(const std::string& sex) const;
    void setNewFriendSmsId(const std::string& sex, long long id);

    // --- per character (the caller joins the key word and the number: "curIndex" + id) ---
    [[nodiscard]] long long getCurIndexByNPC(const std::string& sex, const std::string& key) const;
    void setCurIndexByNPC(const std::string& sex, const std::string& key, long long index);
    // The process list and the parallel time list ("process" + id).
    [[nodiscard]] std::pair<std::string, std::string> getProcessByNPC(const std::string& sex,
                                                                      const std::string& key) const;
    void setProcessByNPC(const std::string& sex, const std::string& key, long long line);
    void resetProcessByNpc(const std::string& sex, const std::string& key);
    [[nodiscard]] long long getImpression(const std::string& sex, long long id) const;
    void setImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] long long getMaxImpression(const std::string& sex, long long id) const;
    void setMaxImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] bool getIsRemoveAnswer(const std::string& sex, long long id) const;
    void setIsRemoveAnswer(const std::string& sex, long long id, bool value);
    [[nodiscard]] long long getCountDownByFailId(const std::string& sex, long long id) const;
    void setCountDownByFailId(const std::string& sex, long long id, long long epochSeconds);
    [[nodiscard]] bool getIsHeard(const std::string& sex, long long id) const;
    void setIsHeard(const std::string& sex, long long id, bool value);

    // --- per circle post ---
    [[nodiscard]] bool getCircleDianZan(const std::string& sex, long long id, int post) const;
    void setCircleDianZan(const std::string& sex, long long id, int post, bool value);
    [[nodiscard]] std::string getCirclePublishDate(const std::string& sex, long long id,
                                                   int post) const;
    void setCirclePublishDate(const std::string& sex, long long id, int post,
                              const std::string& value);

  private:
    [[nodiscard]] std::string nowHourMinute() const;
    void removeFromList(const std::string& key, long long id, const std::string& whenEmpty);
    void appendToList(const std::string& key, long long id);

    KeyValueStore& store_;
    const Clock& clock_;
};

// "#"-joined list helpers shared by the game's list keys.
namespace hash_list {
[[nodiscard]] std::vector<std::string> split(const std::string& list);
[[nodiscard]] std::string join(const std::vector<std::string>& items);
[[nodiscard]] std::string numberText(double value);  // shortest decimal text ("8", "2.5")
}  // namespace hash_list

}  // namespace hl
