/*
 * Keeps one set of progress values for each cast by putting the caller's sex text in front of
 * every key, so the same call with another prefix reaches other data. Lists travel as whole texts:
 * the add, remove and move calls read the text, edit its items and write it back, while the plain
 * setters replace it unchecked. The scan uses two lists, those found and those still to be found,
 * which the caller must keep in step. Every call goes to the store, so related changes belong in
 * one Transaction.
 */
#pragma once

#include <optional>
#include <string>

#include "app/utils/SaveGlobalKeys.h"

namespace hl {

// The save store's keys of each cast: its lists ("#"-joined character ids: dated, kept, lost,
// found by the scan), its unread count, the scan's and the shake's state, the circle record.
class SavePartnerKeys : public SaveGlobalKeys {
  public:
    using SaveGlobalKeys::SaveGlobalKeys;

    // --- per partner sex ---
    [[nodiscard]] std::string getTalkList(const std::string& sex) const;
    // Replaces the whole list. The text must already be ids joined by "#", as nothing here checks
    // it.
    void setTalkList(const std::string& sex, const std::string& list);
    void addTalkList(const std::string& sex, long long id);
    // Takes out every entry of the id, not just the first.
    void removeTalkList(const std::string& sex, long long id);
    // Moves the id to the front, or inserts it there when it is missing.
    void moveTalkList(const std::string& sex, long long id);
    // 1-based position of `id` in the message list; nullopt when absent.
    [[nodiscard]] std::optional<int> findPosByList(const std::string& sex, long long id) const;
    [[nodiscard]] std::string getKeepList(const std::string& sex) const;
    void addKeepList(const std::string& sex, long long id);
    [[nodiscard]] std::string getLostList(const std::string& sex) const;
    void setLostList(const std::string& sex, const std::string& list);
    void removeLostList(const std::string& sex, long long id);
    // Reads as 1, not 0, before the first write.
    [[nodiscard]] long long getNewMessageNums(const std::string& sex) const;
    void setNewMessageNums(const std::string& sex, long long n);
    [[nodiscard]] std::string getSweepChatIds(const std::string& sex) const;
    void setSweepChatIds(const std::string& sex, const std::string& list);
    void removeSweepChatIds(const std::string& sex, long long id);
    // Never written means the full pool, and "null" means that nobody is left.
    [[nodiscard]] std::string getRemainSweepIds(const std::string& sex) const;
    void setRemainSweepIds(const std::string& sex, const std::string& list);
    // Works on the list of getRemainSweepIds, not on that of getSweepChatIds.
    void removeRemainChatIds(const std::string& sex, long long id);
    [[nodiscard]] long long getSweepDate(const std::string& sex) const;
    void setSweepDate(const std::string& sex, long long epochSeconds);
    [[nodiscard]] long long getShakeCounts(const std::string& sex) const;
    void setShakeCounts(const std::string& sex, long long n);
    // 0 when no id has been stored.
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
};

}  // namespace hl
