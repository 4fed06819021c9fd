/*
 * Reads contact lists and liking values from the save and turns them into figures fit to show.
 * Stored numbers are checked as they are read, and those out of range are clamped, replaced or
 * skipped. Not every function is a plain read: profileImpression may write a default back, and
 * redate restarts a conversation.
 */
#include "app/rules/Contacts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/DataManager.h"
#include "app/rules/Discovery.h"
#include "app/rules/Gifts.h"
#include "app/utils/SaveStore.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"

namespace hl::contacts {
namespace {

constexpr int kGoodMood = 60;
constexpr int kProfileDefault = 70;

// One "#" list entry as a character number; false when it is not a positive number.
bool parseId(const std::string& text, int& id) {
    // Nine digits stay below the limit of a 32-bit int, so atoi cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    id = std::atoi(text.c_str());
    return id > 0;
}

}  // namespace

std::vector<int> newestFirst(const std::string& keepList) {
    std::vector<int> ids;
    for (const auto& entry : hash_list::split(keepList)) {
        int id = 0;
        if (parseId(entry, id)) {
            ids.push_back(id);
        } else {
            logLine("KeepLayer", "list", "通讯录里有一项不是角色编号, 已跳过");
        }
    }
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// Compares parsed numbers, so "07" matches 7, while 1 is not found inside "17".
bool inList(const std::string& list, int id) {
    for (const auto& entry : hash_list::split(list)) {
        int n = 0;
        if (parseId(entry, n) && n == id) return true;
    }
    return false;
}

Liking likingOf(DataManager& dm, const std::string& sex, int id) {
    Liking l;
    l.shown = id > kLikingFrom;
    // Character 15 itself stops here with every field at its default, so no arrow appears.
    if (!l.shown) return l;
    if (const LikingDegreeRecord* r = dm.getLikingDegree(sex, id)) {
        l.record = true;
        l.degree = std::clamp(r->degree, 0, 100);
        l.date = std::max(0, r->date);
        l.badMood = gifts::inBadMood(*r);
    }
    // A contact without a record keeps degree 0 and therefore gets the arrow.
    l.arrow = l.degree < kGoodMood;
    return l;
}

int maxImpression(const SaveStore& save, const std::string& sex, int id) {
    long long stored = save.getMaxImpression(sex, id);
    if (stored < 0 || stored > 100) {
        logLine("KeepLayer", "impression",
                sex + std::to_string(id) + " 的最高好感度超出范围 (" + std::to_string(stored) +
                    "), 按范围内的值显示");
        // Only the shown value is bounded: a stored 130 displays as 100 and stays 130 in the
        // store.
        return static_cast<int>(std::clamp(stored, 0LL, 100LL));
    }
    return static_cast<int>(stored);
}

int profileImpression(SaveStore& save, const std::string& sex, int id) {
    long long stored = save.getMaxImpression(sex, id);
    if (stored > 0 && stored <= 100) return static_cast<int>(stored);
    // A 0 takes the default quietly; other values outside the range are logged first.
    if (stored != 0) {
        logLine("FriendInfo", "impression",
                sex + std::to_string(id) + " 的最高好感度超出范围 (" + std::to_string(stored) +
                    "), 改为 70");
    }
    save.setMaxImpression(sex, id, kProfileDefault);
    return kProfileDefault;
}

int rankFigure(int maxImpression) {
    static constexpr std::array<int, 7> kFigures{50, 62, 71, 79, 86, 93, 99};
    // 82 gives 17 / 5 = 3.4, rounded to 3 and so 71; 40 gives -5, clamped to 1 and so 50.
    const int index = static_cast<int>(std::lround((maxImpression - 65) / 5.0));
    return kFigures[static_cast<std::size_t>(std::clamp(index, 1, 7) - 1)];
}

void redate(SaveStore& save, Analytics& analytics, const std::string& sex, int id) {
    SaveStore::Transaction action(save);
    // The check keeps a character already in the talk list from being added twice.
    if (!inList(save.getTalkList(sex), id)) save.addTalkList(sex, id);
    discovery::freshDateReset(save, sex, id);
    analytics.event(sex + std::to_string(id), "role_againtimes");
}

}  // namespace hl::contacts
