/*
 * Judges one snapshot of the save store's rows, and separately the data record, and returns a line
 * of text for each broken rule; it changes neither. brokenInvariants gathers the pending answers
 * from the notice queue, then has a Checker go through both casts: cast reads the character lists
 * once and calls conversation for each character. The Checker's methods share the rows and the
 * `broken` list and mostly carry on after a failure, so one pass can report several. Missing rows
 * fall back to defaults, so an empty store passes.
 */
#include "app/autoplay/Invariants.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "app/GameData.h"
#include "app/utils/SaveStore.h"

namespace hl {
namespace {

// Characters are numbered 1 to kCast in either cast. The rules below split them into 1, 2 to 10
// (shaking) and 11 to 18 (scanning).
constexpr int kCast = 18;
constexpr int kLines = 44;  // a script's lines; curIndex is kLines + 1 once finished
constexpr std::array<const char*, 6> kAchievementCounts{"friend", "sendsms",    "friendsms",
                                                        "good",   "raiders100", "rejected"};
// The same six names plus "diamond", of which only the level is followed. Row keys are made by
// adding "num" or "level", as in "friendnum" and "friendlevel".
constexpr std::array<const char*, 7> kAchievementLevels{
    "friend", "sendsms", "friendsms", "good", "raiders100", "rejected", "diamond"};

std::optional<std::string> value(const StoreRows& rows, const std::string& key) {
    auto it = rows.find(key);
    if (it == rows.end()) return std::nullopt;
    return it->second;
}

// Accepts digits with an optional leading minus. The 18-character limit keeps std::stoll from
// throwing: the largest text let through, 999999999999999999, is below the long long maximum of
// about 9.2e18. A lone "-" gives nullopt.
std::optional<long long> whole(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    }
    return std::stoll(text);
}

// An unreadable number gives `def` just as a missing row does, so it shows up only where the
// default then breaks a rule.
long long number(const StoreRows& rows, const std::string& key, long long def) {
    auto v = value(rows, key);
    if (!v) return def;
    return whole(*v).value_or(def);
}

struct Checker {
    const StoreRows& rows;
    std::vector<std::string>& broken;

    void fail(const std::string& what) { broken.push_back(what); }

    // A list of character numbers: each a number within `lo`..`hi`, none twice.
    std::vector<int> idList(const std::string& key, int lo, int hi) {
        std::vector<int> ids;
        auto text = value(rows, key);
        if (!text || text->empty()) return ids;
        // Bad and repeated items are reported and left out, so "3#x#3" within 1..18 gives two
        // failures and the list {3}, and the caller can go on with it. The range test comes before
        // the narrowing to int.
        std::set<int> seen;
        for (const auto& item : hash_list::split(*text)) {
            auto n = whole(item);
            if (!n || *n < lo || *n > hi) {
                fail(key + " 含有不是角色号的项 '" + item + "' (" + *text + ")");
                continue;
            }
            if (!seen.insert(static_cast<int>(*n)).second) {
                fail(key + " 中 " + item + " 出现了两次 (" + *text + ")");
                continue;
            }
            ids.push_back(static_cast<int>(*n));
        }
        return ids;
    }

    // The conversation of one character: lists, curIndex, parity and its pending answers.
    // Returns whether an answer is awaited.
    void conversation(const std::string& sex, int id, int pendingAnswers) {
        const std::string n = std::to_string(id);
        const std::string who = sex + n;
        // Without rows a character is at the very start: the list "1", curIndex 1, the player's
        // turn.
        const std::string process = value(rows, sex + "process" + n).value_or("1");
        auto times = value(rows, sex + "timeprocess" + n);
        const auto lines = hash_list::split(process);
        if (times) {
            const auto stamps = hash_list::split(*times);
            if (stamps.size() != lines.size()) {
                fail(who + " 的对话列表有 " + std::to_string(lines.size()) + " 项, 时间列表有 " +
                     std::to_string(stamps.size()) + " 项");
            }
        }
        std::vector<long long> items;
        for (const auto& l : lines) {
            auto v = whole(l);
            if (!v || *v < 1 || *v > kLines) {
                // The checks below compare numbers, so one unreadable line ends this
                // conversation's check, its pending answers included.
                fail(who + " 的对话列表含有不是行号的项 '" + l + "'");
                return;
            }
            items.push_back(*v);
        }
        const long long p = number(rows, sex + "curIndex" + n, 1);
        const long long count = static_cast<long long>(items.size());
        const long long last = items.empty() ? 0 : items.back();
        // With 44 lines the regular stages start at 1, 5, 9 and so on up to 37, the closing ones
        // at 41 and 43, and 45 marks the end. The expected list length depends on the stage, so
        // nothing more is compared for another curIndex.
        const bool regular = p >= 1 && p <= kLines - 7 && (p - 1) % 4 == 0;
        const bool closing = p == kLines - 3 || p == kLines - 1;
        const bool finished = p == kLines + 1;
        const std::string state =
            who + " (curIndex " + std::to_string(p) + ", 对话列表 " + process + ")";
        bool awaiting = false;
        if (!regular && !closing && !finished) {
            fail(state + ": curIndex 不是阶段起点");
            return;
        }
        if (items.empty() || items.front() != 1) fail(state + ": 对话列表不从第 1 行开始");
        // An odd count is the player's turn. At curIndex 9 the list must have (9 - 1) / 2 + 1 = 5
        // items and end in 9. Closing stages need the fixed 21: the formula fits 41 but would give
        // 22 for 43.
        if (count % 2 == 1) {
            // The player's turn: the character's last line is the stage start.
            const long long want = closing ? 21 : (p - 1) / 2 + 1;
            if (finished || count != want || last != p) fail(state + ": 轮到玩家时列表与阶段不符");
        } else {
            // After the player's reply curIndex already stands at the coming stage. At curIndex 9
            // the list then has 4 items and ends in 6, 7 or 8. No stage comes before 1, so an even
            // list there is broken.
            awaiting = !finished;
            if (regular && (p == 1 || count != (p - 1) / 2 || last < p - 3 || last > p - 1)) {
                fail(state + ": 等待回复时列表与阶段不符");
            }
            // Both closing stages follow the same last reply, hence one test for 41 and 43: 20
            // items ending in 38, 39 or 40.
            if (closing && (count != 20 || last < kLines - 6 || last > kLines - 4)) {
                fail(state + ": 等待最后回复时列表与阶段不符");
            }
            if (finished && (count != 22 || (last != kLines - 2 && last != kLines))) {
                fail(state + ": 结束的对话列表不是 22 项或不以结束语收尾");
            }
        }
        if (awaiting && pendingAnswers != 1) {
            fail(state + ": 等待回复, 但有 " + std::to_string(pendingAnswers) + " 条待送达的回复");
        }
        if (!awaiting && pendingAnswers != 0) {
            fail(state + ": 不在等待回复, 却有 " + std::to_string(pendingAnswers) +
                 " 条待送达的回复 (会送达两次)");
        }
    }

    // `notices` holds the keys of both casts, such as "girl8". Comparing the whole key keeps girl1
    // apart from girl11 when the answers are counted.
    void cast(const std::string& sex, const std::vector<std::string>& notices) {
        const auto talk = idList(sex + "talklist", 1, kCast);
        const auto keep = idList(sex + "keeplist", 1, kCast);
        const auto lost = idList(sex + "lostlist", 1, kCast);
        const auto finds = idList(sex + "sweepids", 11, kCast);
        auto in = [](const std::vector<int>& list, int id) {
            return std::find(list.begin(), list.end(), id) != list.end();
        };
        // A missing row stands for the full pool, the text "null" for an empty one.
        const std::string poolText =
            value(rows, sex + "remainsweepids").value_or("11#12#13#14#15#16#17#18");
        std::vector<int> pool;
        if (poolText != "null") {
            for (const auto& item : hash_list::split(poolText)) {
                if (auto n = whole(item)) pool.push_back(static_cast<int>(*n));
            }
            // The loop above skips unreadable items silently. This call is made only for the
            // failures it reports, and only for a row that is really stored.
            if (rows.count(sex + "remainsweepids")) (void)idList(sex + "remainsweepids", 11, kCast);
        }
        for (int id = 1; id <= kCast; ++id) {
            const std::string n = std::to_string(id);
            const std::string who = sex + n;
            int answers = 0;
            for (const auto& key : notices) {
                if (key == who) ++answers;
            }
            conversation(sex, id, answers);
            const bool met = in(talk, id) || in(keep, id);
            const long long best = number(rows, sex + "maximpression" + n, 0);
            const long long p = number(rows, sex + "curIndex" + n, 1);
            const long long impression = number(rows, sex + "impression" + n, 0);
            // Being a contact goes by the best impression, not the current one: a best of 70
            // outside keeplist is broken, and so is 69 inside it.
            if (in(keep, id) != (best >= 70)) {
                fail(who + ": 在通讯录中 = " + (in(keep, id) ? "是" : "否") + ", 最高好感度 " +
                     std::to_string(best));
            }
            // A failed character stays in the message list, with curIndex 45, a current impression
            // below 70 and a countdown above 0.
            if (in(lost, id)) {
                if (!in(talk, id)) fail(who + ": 在失败列表中却不在消息列表中");
                if (p != kLines + 1 || impression >= 70) {
                    fail(who + ": 在失败列表中, 但对话未以失败结束 (curIndex " + std::to_string(p) +
                         ", 好感度 " + std::to_string(impression) + ")");
                }
                if (number(rows, sex + "countdown" + n, 0) <= 0) fail(who + ": 失败了却没有倒计时");
            }
            if (in(keep, id) && !in(talk, id) && p != kLines + 1) {
                fail(who + ": 只在通讯录中, 对话却没有结束 (curIndex " + std::to_string(p) + ")");
            }
            // An unmet character must look untouched: curIndex 1 and the list "1", stored or by
            // default.
            if (!met && (p != 1 || value(rows, sex + "process" + n).value_or("1") != "1")) {
                fail(who + ": 不在任何列表中, 却有对话进度");
            }
            // From 11 on a character is either in the pool or met; both at once and neither are
            // reported. One listed in sweepids must still be in the pool.
            if (id >= 11) {
                if (in(pool, id) && met) fail(who + ": 已解锁, 却仍在扫一扫的角色池中");
                if (!in(pool, id) && !met) fail(who + ": 不在角色池中, 也没有被解锁");
                if (in(finds, id) && !in(pool, id)) fail(who + ": 扫到的角色不在角色池中");
            }
        }
        // shakecounts must equal the number of characters 2 to 10 in either list: with 2, 5 and 7
        // met it has to be 3.
        int shaken = 0;
        for (int id = 2; id <= 10; ++id) {
            if (in(talk, id) || in(keep, id)) ++shaken;
        }
        const long long shakes = number(rows, sex + "shakecounts", 0);
        if (shakes != shaken) {
            fail(sex + ": 摇到的角色数 " + std::to_string(shakes) + ", 列表中却有 " +
                 std::to_string(shaken) + " 个摇到的角色");
        }
        // 0 means that no find is waiting. The range is tested first, so the casts to int see only
        // 2 to 10.
        const long long pendingFind = number(rows, sex + "shakeid", 0);
        if (pendingFind != 0 &&
            (pendingFind < 2 || pendingFind > 10 || in(talk, static_cast<int>(pendingFind)) ||
             in(keep, static_cast<int>(pendingFind)))) {
            fail(sex + ": 待接受的摇一摇角色 " + std::to_string(pendingFind) + " 不是新角色");
        }
        // Character 1 is expected only once first_login is no longer "true" and this cast has a
        // talklist row, so a cast not yet begun is not reported.
        if (value(rows, "first_login").value_or("true") != "true" && !in(talk, 1) && !in(keep, 1) &&
            value(rows, sex + "talklist").has_value()) {
            fail(sex + "1: 既不在消息列表中也不在通讯录中");
        }
    }
};

}  // namespace

// Labels for the report only. The checks word their own messages, so a changed rule needs its
// label changed here by hand.
const std::vector<std::string>& invariantNames() {
    static const std::vector<std::string> names = {
        "对话列表与时间列表等长",
        "curIndex 与对话列表及其奇偶一致",
        "回复不丢失也不重复送达",
        "每个角色只在其状态允许的列表中 (消息, 通讯录, 失败, 扫一扫角色池, 摇一摇)",
        "钻石和短信不为负",
        "愉悦度记录只属于 15 号以后的密友, 0 到 100; 礼物数量为正",
        "成就计数和等级不下降",
        "每个界面都有出路 (可回到主界面)",
    };
    return names;
}

// With a null `before` the comparison with the previous step is left out and the other rules still
// run.
std::vector<std::string> brokenInvariants(const StoreRows& rows, const StoreRows* before) {
    std::vector<std::string> broken;
    Checker check{rows, broken};
    // Pending answers by character key, from the saved notice queue.
    std::vector<std::string> answers;
    for (const auto& entry : hash_list::split(value(rows, "noticeinfo").value_or(""))) {
        // "girl8-save_times-times-nums"
        const auto dash = entry.find('-');
        // Only entries whose last field is "0" count as pending answers: "girl8-100-60-0" adds
        // "girl8", "girl8-100-60-2" adds nothing.
        const auto lastDash = entry.rfind('-');
        if (dash == std::string::npos) continue;
        if (entry.substr(lastDash + 1) == "0") answers.push_back(entry.substr(0, dash));
    }
    for (const char* sex : {"girl", "boy"})
        check.cast(sex, answers);
    for (const char* key : {"diamondsnums", "smsnums"}) {
        // Dereferencing the value needs no test: the default is 0, so a negative number can only
        // come from a stored row.
        if (number(rows, key, 0) < 0) check.fail(std::string(key) + " 为负: " + *value(rows, key));
    }
    if (before) {
        // A missing row counts as 0 on both sides, so a counter that was 3 and lost its row is
        // reported as a fall to 0.
        auto falls = [&](const std::string& key) {
            const long long was = number(*before, key, 0), now = number(rows, key, 0);
            if (now < was) {
                check.fail(key + " 从 " + std::to_string(was) + " 降到了 " + std::to_string(now));
            }
        };
        for (const char* name : kAchievementCounts)
            falls(std::string(name) + "num");
        for (const char* name : kAchievementLevels)
            falls(std::string(name) + "level");
    }
    return broken;
}

}  // namespace hl

namespace hl {

std::vector<std::string> brokenRecordRules(const GameData& record, const StoreRows& rows) {
    std::vector<std::string> broken;
    std::set<std::string> seen;
    for (const auto& r : record.LikingDegree) {
        const std::string who = r.sex + std::to_string(r.roleId);
        // Contacts are compared as text, so role 16 needs the item "16" exactly. The list comes
        // from the store's rows, which must therefore belong to the same moment as the record.
        const auto keep = hash_list::split(value(rows, r.sex + "keeplist").value_or(""));
        if ((r.sex != "girl" && r.sex != "boy") || r.roleId < 16 || r.roleId > kCast ||
            std::find(keep.begin(), keep.end(), std::to_string(r.roleId)) == keep.end()) {
            broken.push_back(who + ": 有愉悦度记录, 却不是 15 号以后的密友");
        }
        if (!seen.insert(who).second) broken.push_back(who + ": 愉悦度记录出现了两次");
        if (r.degree < 0 || r.degree > 100 || r.date < 0) {
            broken.push_back(who + ": 愉悦度 " + std::to_string(r.degree) + ", 坏心情天数 " +
                             std::to_string(r.date));
        }
    }
    // Gift ids share one set across the whole list, while the liking records above are told apart
    // by sex and number together.
    std::set<int> gifts;
    for (const auto& g : record.JingPinOwned) {
        if (g.num <= 0)
            broken.push_back("礼物 " + std::to_string(g.id) + " 的数量是 " + std::to_string(g.num));
        if (!gifts.insert(g.id).second)
            broken.push_back("礼物 " + std::to_string(g.id) + " 出现了两次");
    }
    return broken;
}

}  // namespace hl
