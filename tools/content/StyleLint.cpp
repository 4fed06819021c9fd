/*
 * Scans the dialogue scripts for writing habits and returns them as warnings. The scripts are
 * visited cast by cast in number order; shared lines, long bubbles and a script's own length bias
 * are reported during the visit, while option lengths and stock beats are tallied and judged once
 * the cast is finished. The record of who first said a line lasts across both casts, so a boy's
 * line can be matched to a girl's. The visiting order therefore decides which character gets the
 * warning.
 */
#include "content/StyleLint.h"

#include <algorithm>
#include <map>
#include <string>

namespace hl::content {

using nlohmann::json;

namespace {

constexpr int kCastSize = 18;
constexpr int kStages = 10;

// Returns null unless the line is a non-empty array that starts with a string, which is what lets
// textOf read element 0 unchecked. The pointer refers into the script and copies nothing.
const json* lineOf(const json& script, int n) {
    if (!script.is_object()) return nullptr;
    auto it = script.find(std::to_string(n));
    if (it == script.end() || !it->is_array() || it->empty() || !(*it)[0].is_string())
        return nullptr;
    return &*it;
}

std::string textOf(const json& line) {
    return line[0].get<std::string>();
}

bool isCharacterLine(int n) {
    return (n >= 5 && n <= 37 && (n - 1) % 4 == 0) || n == 41 || n == 43;
}

std::string joinKeys(const std::vector<std::string>& keys) {
    std::string all;
    for (const auto& k : keys)
        all += (all.empty() ? "" : ", ") + k;
    return all;
}

class StyleLinter {
  public:
    // Keeps a reference, so the JSON must outlive the linter.
    explicit StyleLinter(const json& chat) : chat_(chat) {}

    std::vector<LintIssue> run() {
        for (const char* sex : {"girl", "boy"}) {
            std::map<std::string, int> longest;  // score -> stages of the cast it wins on length
            // Keyed by the pointer, not the characters. This works because both loops below take
            // beat.name from the one static list in stockBeats().
            std::map<const char*, std::vector<std::string>> stock;
            for (int n = 1; n <= kCastSize; ++n) {
                const std::string key = sex + std::to_string(n);
                auto it = chat_.find(key);
                if (it == chat_.end() || !it->is_object()) continue;
                sharedLines(key, *it);
                bubbles(key, *it);
                for (const auto& [score, count] : longestOptions(key, *it))
                    longest[score] += count;
                // A script is added at most once per beat, however many of its lines hold a
                // phrase, so the list size is a count of scripts.
                for (const auto& beat : stockBeats())
                    if (holds(*it, beat)) stock[beat.name].push_back(key);
            }
            const std::string cast = std::string(sex) + " cast";
            for (const auto& [score, count] : longest) {
                // The limit itself passes: 60 stages are accepted, 61 are reported.
                if (count > StyleLimits::kLongestPerCast)
                    warn(cast, "the " + score + " option is the longest of its stage in " +
                                   std::to_string(count) + " of " +
                                   std::to_string(kCastSize * kStages) + " stages (at most " +
                                   std::to_string(StyleLimits::kLongestPerCast) + ")");
            }
            for (const auto& beat : stockBeats()) {
                const auto& keys = stock[beat.name];
                if (static_cast<int>(keys.size()) > StyleLimits::kStockScriptsPerCast)
                    warn(cast, std::string("stock beat \"") + beat.name + "\" in " +
                                   std::to_string(keys.size()) + " scripts (" + joinKeys(keys) +
                                   "; at most " +
                                   std::to_string(StyleLimits::kStockScriptsPerCast) + ")");
            }
        }
        return issues_;
    }

  private:
    void warn(const std::string& where, const std::string& fault) {
        issues_.push_back({where, fault, true});
    }

    // Reported once, at the later character in table order, naming the first that said it.
    void sharedLines(const std::string& key, const json& script) {
        for (int n = 2; n <= 44; ++n) {
            const json* l = lineOf(script, n);
            if (!l) continue;
            const std::string t = textOf(*l);
            if (visibleLength(t) < StyleLimits::kSharedLineMin) continue;
            // emplace leaves an existing entry alone, so later repeats all name the first speaker.
            // If girl3 says a line first, girl7 and boy2 are both reported against girl3.
            auto [it, fresh] = firstSaid_.emplace(t, key + " line " + std::to_string(n));
            // Compares the whole key before the space, so a character may repeat their own line,
            // and girl1 is not confused with girl12.
            if (!fresh && it->second.substr(0, it->second.find(' ')) != key)
                warn(key + " line " + std::to_string(n), "same line as " + it->second);
        }
    }

    void bubbles(const std::string& key, const json& script) {
        for (int n = 5; n <= 44; ++n) {
            const json* l = lineOf(script, n);
            if (!l || !isCharacterLine(n)) continue;
            if (int len = visibleLength(textOf(*l)); len > StyleLimits::kBubbleMax)
                warn(key + " line " + std::to_string(n),
                     "bubble of " + std::to_string(len) +
                         " characters fills five lines on a phone: split or shorten (at most " +
                         std::to_string(StyleLimits::kBubbleMax) + ")");
        }
    }

    // For each score, the stages whose option of that score is strictly longer than both others.
    // Whichever score wins on length too often, the player learns to read the length, not the
    // words: the -5 when the careless options ramble, the 10 when the best ones explain.
    std::map<std::string, int> longestOptions(const std::string& key, const json& script) {
        std::map<std::string, int> count;
        for (int s = 0; s < kStages; ++s) {
            std::string best;
            // Starts below zero so that even an option of visible length 0 becomes the first
            // candidate.
            int most = -1;
            bool tie = false;
            for (int i = 0; i < 3; ++i) {
                // Stage s has its options at 4s + 2 to 4s + 4: 2 to 4 for s = 0, 38 to 40 for s =
                // 9.
                const json* l = lineOf(script, 4 * s + 2 + i);
                // One malformed option drops the whole script from the count, so a partial tally
                // reaches neither the script's check nor the cast's total.
                if (!l || l->size() != 2 || !(*l)[1].is_string()) return {};
                const int len = visibleLength(textOf(*l));
                // A tie counts only at the greatest length. Lengths 5, 7, 7 end tied and give no
                // winner; 5, 5, 7 tie at the second option, but the third clears it and wins.
                if (len == most) tie = true;
                if (len > most) {
                    most = len;
                    best = (*l)[1].get<std::string>();
                    tie = false;
                }
            }
            if (!tie) ++count[best];
        }
        for (const auto& [score, n] : count) {
            if (n > StyleLimits::kLongestPerScript)
                warn(key, "the " + score + " option is the longest of its stage in " +
                              std::to_string(n) + " of 10 stages (at most " +
                              std::to_string(StyleLimits::kLongestPerScript) +
                              "): players learn to pick by length");
        }
        return count;
    }

    // Looks for the phrases as substrings in the string elements of all the script's lines, the
    // player's options included, and stops at the first hit.
    static bool holds(const json& script, const StockBeat& beat) {
        for (const auto& [n, l] : script.items()) {
            if (!l.is_array()) continue;
            for (const auto& t : l) {
                if (!t.is_string()) continue;
                for (const char* p : beat.phrases)
                    if (t.get<std::string>().find(p) != std::string::npos) return true;
            }
        }
        return false;
    }

    const json& chat_;
    std::map<std::string, std::string> firstSaid_;  // text -> "key line n"
    std::vector<LintIssue> issues_;
};

}  // namespace

// Built on the first call and kept for the life of the program, which keeps the name pointers
// stable for use as map keys. The name is what a warning prints; matching uses the phrases alone,
// so a new wording must be added there.
const std::vector<StockBeat>& stockBeats() {
    static const std::vector<StockBeat> beats = {
        {"我从来没跟别人说过",
         {"没跟别人说过", "没跟任何人说过", "没跟人说过", "没和别人说过", "没对别人说过",
          "没跟人讲过", "没跟任何人讲过", "都没讲过", "都没说过", "第一次跟人讲", "第一次跟人说",
          "第一个听我", "你是第一个听"}},
        {"是我唐突了", {"唐突"}},
        {"我怕顾不上你", {"顾不上你", "招呼不好你"}},
        {"不是你不好", {"不是你不好"}},
        {"我还没准备好", {"还没准备好"}},
        {"谢谢你听我说", {"谢谢你听我"}},
        {"祖辈（爷爷奶奶外公外婆）", {"奶奶", "爷爷", "外婆", "外公", "姥姥", "姥爷"}},
    };
    return beats;
}

// Anything but a JSON object yields no issues. The linter lives just for this call, so no state
// carries over to the next.
std::vector<LintIssue> styleIssues(const json& chat) {
    if (!chat.is_object()) return {};
    return StyleLinter(chat).run();
}

}  // namespace hl::content
