/*
 * Checks the content tables against fixed rules and returns the faults found as a list instead of
 * stopping at the first. Each table's text is parsed; if that works, its rows, scripts or entries
 * go through checks that append an issue and carry on where the data still allows it. All checks
 * share one collector, which holds the issues, the counts and the emoji codes met in texts. Those
 * codes build up while characters and scripts are read, so their pictures are checked after both.
 * Style findings go to the end of the list, marked as errors or warnings by cast.
 */
#include "content/ContentLint.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content/StyleLint.h"
#include "platform/fs/FileUtils.h"

namespace hl::content {

using nlohmann::json;

namespace {

constexpr int kLines = 44;
constexpr int kStages = 10;
// This limit and the next count characters as visibleLength() does, not bytes.
constexpr int kCharacterLineMax = 60;
constexpr int kOptionMax = 34;
// Characters in each cast, so the tables hold twice as many keys.
constexpr int kCastSize = 18;

// Prose, checked for emptiness, placeholders and emoji codes.
const char* const kTextFields[] = {"name",          "age",   "sex",        "job",        "sign",
                                   "About",         "talk",  "loves",      "height",     "weight",
                                   "constellation", "hobby", "sound_text", "sound2_text"};
// Resource paths (texts too, but never shown).
const char* const kPathFields[] = {"icon", "icon2", "pic", "sound2", "play_animation"};
// Required, and checked for being integers; the range of failed_cd has its own check.
const char* const kIntegerFields[] = {"failed_cd", "animation_offX", "animation_offY"};
// Required fields whose shape is too particular for a loop; row() or a method it calls checks each
// one.
const char* const kOtherFields[] = {"result_times", "sound", "circle_data", "look"};
// Known to fields(), so not reported as unknown, but they may be absent.
const char* const kOptionalFields[] = {"scale", "animation2"};

// Compares plain ranges without the locale. The bytes of multi-byte UTF-8 characters fall outside
// both, so Chinese text is not mistaken for letters.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes ASCII capitals alone and leaves UTF-8 bytes as they are, so the Chinese markers in
// placeholder() still match.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// An empty string is refused, because all_of() would accept it. Callers rely on this before
// std::stoi().
bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number followed by a unit ("158cm").
bool isMeasure(const std::string& s, const std::string& unit) {
    // The strict > demands something before the unit, so "cm" alone fails. "158cm" leaves "158"
    // and passes; "158.5cm" fails on the point.
    return s.size() > unit.size() && s.compare(s.size() - unit.size(), unit.size(), unit) == 0 &&
           isDigits(s.substr(0, s.size() - unit.size()));
}

// Every expected key in table order: girl1..girl18, boy1..boy18.
std::vector<std::string> expectedKeys() {
    std::vector<std::string> keys;
    for (const char* sex : {"girl", "boy"})
        for (int n = 1; n <= kCastSize; ++n)
            keys.push_back(sex + std::to_string(n));
    return keys;
}

// The line numbers of the character's own lines and of the player's closing lines.
bool isOneElementLine(int n) {
    return (n >= 5 && n <= 37 && (n - 1) % 4 == 0) || n >= 41;
}

// Collects everything one lint() call finds. A fault does not end the run: a method reports it and
// skips just what depends on the broken part. The order of calls sets the order of the issues, and
// emojiPictures() has to come after the last text().
class Linter {
  public:
    explicit Linter(const LintOptions& options) : options_(options) {}

    void fail(const std::string& where, const std::string& fault) {
        issues_.push_back({where, fault});
    }

    // An empty result means that the fault has been reported, so the caller simply skips the
    // table's checks. wantObject is set for the two tables keyed by character; the others check
    // their own top-level type.
    std::optional<json> parse(const std::optional<std::string>& text, const char* file,
                              bool wantObject) {
        if (!text) {
            fail(file, "missing file");
            return std::nullopt;
        }
        // The false turns exceptions off; broken JSON then yields a discarded value, tested next.
        json doc = json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            fail(file, "not valid JSON");
            return std::nullopt;
        }
        if (wantObject && !doc.is_object()) {
            fail(file, "expected an object keyed by character key");
            return std::nullopt;
        }
        return doc;
    }

    // Empty and placeholder texts, and emoji codes; the codes used are remembered for the
    // picture check.
    void text(const std::string& where, const std::string& t) {
        ++stats_.texts;
        // The text without spaces and emoji codes, which tells whether it says anything.
        std::string bare;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // A slash and two letters count as a code whether or not the code is known; emoji()
            // judges that. In "/ok hi" the code is taken at 0 and the scan goes on at 3.
            if (t[i] == '/' && i + 2 < t.size() && isAsciiLetter(t[i + 1]) &&
                isAsciiLetter(t[i + 2])) {
                emoji(where, t, i);
                // Two steps here and one from the loop pass the slash and both letters.
                i += 2;
                continue;
            }
            if (t[i] != ' ') bare += t[i];
        }
        if (bare.empty()) {
            // A text made of nothing but emoji codes also leaves bare empty, but it contains a
            // slash and is accepted. Spaces alone are not.
            if (t.find('/') == std::string::npos) fail(where, "empty text");
            return;
        }
        placeholder(where, t, bare);
    }

    // Here at is the index of the slash, and text() has made sure that two letters follow it.
    void emoji(const std::string& where, const std::string& t, std::size_t at) {
        std::string code = t.substr(at + 1, 2);
        const auto& codes = emojiCodes();
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
            fail(where, "unknown emoji code /" + code +
                            " (only the 39 codes; no other \"/\" and "
                            "two letters)");
            return;
        }
        // A third letter makes it a word: "/okay" starts with the known code "ok" but is reported.
        if (at + 3 < t.size() && isAsciiLetter(t[at + 3])) {
            fail(where, "\"/" + t.substr(at + 1, 3) +
                            "…\" reads as a word or link, not as the emoji code /" + code);
            return;
        }
        // Reached by accepted codes alone, so an unknown code does not also cause a report of a
        // missing picture.
        usedEmoji_.insert(code);
    }

    void placeholder(const std::string& where, const std::string& t, const std::string& bare) {
        static const char* const markers[] = {"todo", "tbd",  "fixme", "lorem", "xxx",
                                              "占位", "待填", "待补",  "待写"};
        const std::string l = lower(t);
        for (const char* m : markers) {
            if (l.find(m) != std::string::npos) {
                fail(where, std::string("placeholder text (\"") + m + "\")");
                return;
            }
        }
        // Kept as strings because "…" and "？" take several bytes in UTF-8, and d.size() must erase
        // the whole character.
        static const std::string dots[] = {".", "…", "?", "？", "-"};
        std::string rest = bare;
        for (const auto& d : dots) {
            // Each erase shifts the text, so the search starts over from the front. "…?." ends up
            // empty and is reported; "嗯…" keeps its first character and passes.
            for (auto p = rest.find(d); p != std::string::npos; p = rest.find(d))
                rest.erase(p, d.size());
        }
        if (rest.empty()) fail(where, "placeholder text (only dots or question marks)");
    }

    // Compares both tables with the expected keys in both directions: first the keys that are
    // missing, then those that do not belong. It needs both tables parsed, or each key would seem
    // missing from the broken one.
    void keys(const json& npc, const json& chat) {
        const auto expected = expectedKeys();
        for (const auto& key : expected) {
            if (!npc.contains(key)) fail("npc_data", "missing character row " + key);
            if (!chat.contains(key)) fail("chat_data", "missing script " + key);
        }
        for (const auto* table : {&npc, &chat}) {
            // The pointer is compared with &npc to choose the table name for the message.
            for (const auto& [key, v] : table->items()) {
                if (std::find(expected.begin(), expected.end(), key) == expected.end())
                    fail(table == &npc ? "npc_data" : "chat_data",
                         "unknown character key \"" + key + "\"");
            }
        }
    }

    // Runs all checks for one character. fields() reports absent fields, so the checks after it
    // mostly pass over them to avoid a second report.
    void row(const std::string& key, const json& r) {
        const std::string where = key;
        if (!r.is_object()) {
            fail(where, "character row must be an object");
            return;
        }
        // Rows that are not objects are left out of the count.
        ++stats_.characters;
        fields(where, r);
        for (const char* f : kTextFields) {
            auto it = r.find(f);
            if (it == r.end()) continue;
            if (!it->is_string()) {
                fail(where, std::string(f) + " must be text");
                continue;
            }
            // The place names the field too, as in "girl3.About", so the fault can be found in a
            // long row.
            text(where + "." + f, it->get<std::string>());
        }
        for (const char* f : kPathFields) {
            if (r.contains(f) && !r[f].is_string()) fail(where, std::string(f) + " must be text");
        }
        for (const char* f : kIntegerFields) {
            if (r.contains(f) && !r[f].is_number_integer())
                fail(where, std::string(f) + " must be an integer");
        }
        profile(key, r);
        failedCd(key, r);
        resultTimes(where, r);
        sound(where, r);
        animation(where, r);
        circle(where, r);
        // The parameters inside look are not examined here, just that it is an object.
        if (r.contains("look") && !r["look"].is_object())
            fail(where, "look must be an object of portrait parameters");
    }

    // Merges the five field lists into one set and compares it with the row both ways. The set is
    // sorted, so missing fields are reported alphabetically. A new field has to enter one of the
    // lists, or each row that has it fails here.
    void fields(const std::string& where, const json& r) {
        std::set<std::string> known;
        for (const char* f : kTextFields)
            known.insert(f);
        for (const char* f : kOptionalFields)
            known.insert(f);
        for (const char* f : kPathFields)
            known.insert(f);
        for (const char* f : kIntegerFields)
            known.insert(f);
        for (const char* f : kOtherFields)
            known.insert(f);
        for (const auto& f : known) {
            bool optional = std::find(std::begin(kOptionalFields), std::end(kOptionalFields), f) !=
                            std::end(kOptionalFields);
            if (!optional && !r.contains(f)) fail(where, "missing field " + f);
        }
        for (const auto& [f, v] : r.items()) {
            if (!known.count(f)) fail(where, "unknown field " + f);
        }
    }

    // Gives "" for an absent field and for one that is not text, so callers ask contains() first
    // where absence should not be reported twice.
    static std::string str(const json& r, const char* f) {
        auto it = r.find(f);
        return it != r.end() && it->is_string() ? it->get<std::string>() : "";
    }

    void profile(const std::string& key, const json& r) {
        const std::string age = str(r, "age");
        // The digit and length tests come first, so std::stoi() gets one or two digits and cannot
        // throw. "18" and "35" pass; "018" fails on length.
        const bool adult =
            isDigits(age) && age.size() <= 2 && std::stoi(age) >= 18 && std::stoi(age) <= 35;
        if (r.contains("age") && !adult)
            fail(key, "age must be digits, 18 to 35 (\"" + age + "\")");
        // The expected sex comes from the key, not from the row: keys starting with "girl" need 女,
        // the others 男.
        const std::string sex = key.rfind("girl", 0) == 0 ? "女" : "男";
        if (r.contains("sex") && str(r, "sex") != sex) fail(key, "sex must be \"" + sex + "\"");
        if (r.contains("height") && !isMeasure(str(r, "height"), "cm"))
            fail(key, "height must be a number and \"cm\"");
        if (r.contains("weight") && !isMeasure(str(r, "weight"), "kg"))
            fail(key, "weight must be a number and \"kg\"");
        // Here sound2 is checked as a file; animation() handles play_animation, whose value is a
        // folder.
        for (const char* f : {"icon", "icon2", "pic", "sound2"})
            path(key + "." + f, str(r, f));
    }

    // Number 1 must have no wait at all; the others need half an hour to twelve hours, both ends
    // allowed. A value that is not an integer was reported by row() and is passed over here.
    void failedCd(const std::string& key, const json& r) {
        auto it = r.find("failed_cd");
        if (it == r.end() || !it->is_number_integer()) return;
        const long long cd = it->get<long long>();
        if (characterNumber(key) == 1) {
            if (cd != 0) fail(key, "failed_cd of character 1 must be 0");
        } else if (cd < 30 || cd > 720) {
            fail(key, "failed_cd must be 30 to 720 minutes (" + std::to_string(cd) + ")");
        }
    }

    void resultTimes(const std::string& where, const json& r) {
        auto it = r.find("result_times");
        if (it == r.end()) return;
        // The array test has to come first, then the count, then the values. All faults of this
        // field share one message.
        bool ok = it->is_array() && it->size() == kStages &&
                  std::all_of(it->begin(), it->end(), [](const json& v) {
                      return v.is_number_integer() && v.get<long long>() >= 0;
                  });
        if (!ok) fail(where, "result_times must be 10 non-negative integers (seconds)");
    }

    void sound(const std::string& where, const json& r) {
        auto it = r.find("sound");
        if (it == r.end()) return;
        // The length is given as text, so its second element may be "12" but not the number 12.
        // The type tests come before get(), which throws on a wrong type.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_string() || !(*it)[1].is_string() ||
            !isDigits((*it)[1].get<std::string>())) {
            fail(where, "sound must be [voice file, whole seconds as text]");
            return;
        }
        path(where + ".sound", (*it)[0].get<std::string>());
    }

    void animation(const std::string& where, const json& r) {
        // File names are joined straight onto the folder, so the closing slash matters: "a/b/"
        // gives "a/b/bg.png". Each of the three files is looked up by itself and can raise its own
        // issue.
        for (const char* f : {"play_animation", "animation2"}) {
            auto it = r.find(f);
            if (it == r.end() || !it->is_string()) continue;
            const std::string folder = it->get<std::string>();
            if (folder.empty() || folder.back() != '/') {
                fail(where, std::string(f) + " must be a folder ending in \"/\"");
                continue;
            }
            for (const char* file : {"bg.png", "skeleton.json", "skeleton.atlas"})
                path(where + "." + f, folder + file);
        }
        // Absence is fine, since scale is optional; zero, negative numbers and text are not.
        if (auto it = r.find("scale"); it != r.end() && !(it->is_number() && it->get<double>() > 0))
            fail(where, "scale must be a positive number");
    }

    void circle(const std::string& where, const json& r) {
        auto it = r.find("circle_data");
        if (it == r.end()) return;
        if (!it->is_array() || it->size() != 3) {
            fail(where, "circle_data must be 3 posts");
            return;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            const json& p = (*it)[i];
            const std::string at = where + " circle post " + std::to_string(i + 1);
            // A post of the wrong shape is skipped, because the lines below read its first two
            // elements as text.
            if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string()) {
                fail(at, "a post must be [text, image path or \"\", delay]");
                continue;
            }
            // No continue here: a bad delay leaves the text and the image path readable, so they
            // are still checked.
            if (!p[2].is_number_integer() || p[2].get<long long>() < 0) {
                fail(at, "post delay must be a non-negative integer (seconds)");
            }
            text(at, p[0].get<std::string>());
            // An empty path means a post without a picture, so it must not reach path(), which
            // reports empty paths.
            if (!p[1].get<std::string>().empty()) path(at, p[1].get<std::string>());
        }
    }

    void names(const json& npc) {
        std::map<std::string, std::string> seen;  // "girl" + name -> key
        for (const auto& key : expectedKeys()) {
            if (!npc.contains(key) || !npc[key].is_object()) continue;
            const std::string name = str(npc[key], "name");
            if (name.empty()) continue;
            // The cast prefix is four letters for "girl" and three for "boy". It goes into the map
            // key, so a girl and a boy may share a name but two girls may not.
            const std::string cast = key.substr(0, key[0] == 'g' ? 4 : 3);
            // emplace() keeps the first entry, so each later duplicate is reported against the
            // first character with that name.
            auto [it, fresh] = seen.emplace(cast + "/" + name, key);
            if (!fresh) fail(key, "duplicate name " + name + " (also " + it->second + ")");
        }
    }

    // Checks one character's dialogue in passes: stray line names, then the shape of each line,
    // then the reply options by stage, and finally the lines of one element. The later passes see
    // just the lines whose shape was right.
    void script(const std::string& key, const json& lines) {
        if (!lines.is_object()) {
            fail(key, "script must be an object of lines \"1\" to \"44\"");
            return;
        }
        for (const auto& [n, v] : lines.items()) {
            // At most three digits keep std::stoi() in range, and turning the number back into
            // text rejects leading zeros: "07" becomes "7" and does not match.
            bool numbered = isDigits(n) && n.size() <= 3 && std::to_string(std::stoi(n)) == n;
            if (!numbered || std::stoi(n) < 1 || std::stoi(n) > kLines)
                fail(key, "unexpected line \"" + n + "\" (lines are \"1\" to \"44\")");
        }
        // Slot 0 stays unused so that a line's number is its index. A null slot means that the
        // line was missing or malformed and has been reported. The pointers refer into lines and
        // stay valid while that object is unchanged.
        std::vector<const json*> line(kLines + 1, nullptr);
        for (int n = 1; n <= kLines; ++n) {
            auto it = lines.find(std::to_string(n));
            if (it == lines.end()) {
                fail(key, "missing line " + std::to_string(n));
            } else if (!it->is_array() || it->empty() ||
                       !std::all_of(it->begin(), it->end(),
                                    [](const json& v) { return v.is_string(); })) {
                fail(key + " line " + std::to_string(n), "a line must be a list of texts");
            } else {
                line[n] = &*it;
                ++stats_.lines;
            }
        }
        if (line[1] && *line[1] != json::array({"sound"}))
            fail(key + " line 1", "line 1 must be [\"sound\"], the voice opener");
        // Counts for each of the three option positions how many stages have their 10-point reply
        // there; options() fills it.
        std::array<int, 3> bestAt{};
        for (int stage = 0; stage < kStages; ++stage)
            options(key, stage, line, bestAt);
        // A count of 10 means that one position held the best reply in each stage, as in {10, 0,
        // 0}, so a player could win without reading. {9, 1, 0} passes.
        if (std::count(bestAt.begin(), bestAt.end(), kStages) == 1)
            fail(key, "the 10-point option is in the same position in every stage");
        for (int n = 5; n <= kLines; ++n) {
            if (isOneElementLine(n) && line[n]) oneElement(key, n, *line[n]);
        }
    }

    void options(const std::string& key, int stage, const std::vector<const json*>& line,
                 std::array<int, 3>& bestAt) {
        // The character's line of this stage; the options are the three after it. Stage 0 has p =
        // 1 and options 2 to 4, stage 9 has p = 37 and options 38 to 40.
        const int p = 4 * stage + 1;
        // A multiset, so that repeated scores show: -5, 5, 5 differs from the required three, and
        // so does a stage with a line left out.
        std::multiset<std::string> scores;
        for (int i = 0; i < 3; ++i) {
            const json* l = line[p + 1 + i];
            if (!l) continue;
            const std::string where = key + " line " + std::to_string(p + 1 + i);
            if (l->size() != 2) {
                fail(where, "a reply option must be [text, score]");
                continue;
            }
            // get() cannot throw here, because script() passes on lines made of strings alone.
            const std::string score = (*l)[1].get<std::string>();
            if (score != "-5" && score != "5" && score != "10")
                fail(where, "score must be \"-5\", \"5\" or \"10\" (\"" + score + "\")");
            // The position is counted by i, the place among the three options, not by the line's
            // number.
            if (score == "10") ++bestAt[static_cast<std::size_t>(i)];
            scores.insert(score);
            const std::string t = (*l)[0].get<std::string>();
            text(where, t);
            if (int len = visibleLength(t); len > kOptionMax)
                fail(where, "option longer than " + std::to_string(kOptionMax) + " characters (" +
                                std::to_string(len) + ")");
        }
        if (scores != std::multiset<std::string>{"-5", "5", "10"})
            fail(key + " stage " + std::to_string(stage + 1),
                 "a stage needs one option each of -5, 5 and 10");
    }

    void oneElement(const std::string& key, int n, const json& l) {
        const std::string where = key + " line " + std::to_string(n);
        if (l.size() != 1) {
            fail(where, n == 42 || n == 44 ? "a closing line must have one element"
                                           : "a character line must have one element");
            return;
        }
        const std::string t = l[0].get<std::string>();
        text(where, t);
        const bool closing = n == 42 || n == 44;
        const int max = closing ? kOptionMax : kCharacterLineMax;
        if (int len = visibleLength(t); len > max)
            fail(where, std::string(closing ? "closing line" : "character line") + " longer than " +
                            std::to_string(max) + " characters (" + std::to_string(len) + ")");
    }

    // Gifts are numbered by place: the first entry must have id 1, the tenth id 10. A missing id
    // reads as 0 and matches no place.
    void gifts(const json& table) {
        if (!table.is_array() || table.size() != 10) {
            fail("jingpin", "the gift table must be a list of 10 gifts");
            return;
        }
        for (std::size_t i = 0; i < table.size(); ++i) {
            const json& g = table[i];
            const std::string where = "jingpin gift " + std::to_string(i + 1);
            // The order of the tests matters: contains() comes before each [] because indexing a
            // const json object with an absent key is undefined, and the type test comes before
            // get().
            bool ok = g.is_object() && g.value("id", 0) == static_cast<int>(i + 1) &&
                      g.contains("name") && g["name"].is_string() && g.contains("price") &&
                      g["price"].is_number_integer() && g["price"].get<int>() > 0 &&
                      g.contains("src") && g["src"].is_string() && g.contains("detail") &&
                      g["detail"].is_string() && g.contains("offset") && g["offset"].is_object() &&
                      g["offset"].contains("x") && g["offset"]["x"].is_number_integer() &&
                      g["offset"].contains("y") && g["offset"]["y"].is_number_integer();
            if (!ok)
                fail(where,
                     "a gift needs id (its place), name, price > 0, src, offset {x, y} "
                     "and detail");
        }
    }

    void achievements(const json& table) {
        if (!table.is_array() || table.size() != 7) {
            fail("achievements", "the achievement table must be a list of 7 achievements");
            return;
        }
        for (std::size_t i = 0; i < table.size(); ++i) {
            const json& a = table[i];
            const std::string where = "achievements " + std::to_string(i + 1);
            // Checks the outer shape first, so the loop below can rely on tiers being an array of
            // three.
            bool ok = a.is_object() && a.value("id", 0) == static_cast<int>(i + 1) &&
                      a.contains("name") && a["name"].is_string() && a.contains("title") &&
                      a["title"].is_string() && a.contains("tiers") && a["tiers"].is_array() &&
                      a["tiers"].size() == 3;
            if (!ok) {
                fail(where, "an achievement needs id (its place), name, title and 3 tiers");
                continue;
            }
            // Starting at 0 makes the first need positive, and each later one must be larger than
            // the one before: 1, 5, 10 passes, while 5, 5, 10 fails at the second tier.
            int last = 0;
            for (const json& t : a["tiers"]) {
                bool tier = t.is_object() && t.contains("title") && t["title"].is_string() &&
                            t.contains("need") && t["need"].is_number_integer() &&
                            t.contains("diamonds") && t["diamonds"].is_number_integer() &&
                            t["need"].get<int>() > last && t["diamonds"].get<int>() > 0;
                if (!tier) {
                    fail(where, "a tier needs a title, a rising need and diamonds > 0");
                    // Stops at the first bad tier, since last would no longer be a sound base for
                    // comparing the next one.
                    break;
                }
                last = t["need"].get<int>();
            }
        }
    }

    // Accepts a list or an object; a range loop over a json object visits its values, so both
    // forms are read alike. The first bad word ends the check, which gives at most one issue for
    // the library.
    void words(const json& library) {
        if (!(library.is_array() || library.is_object()) || library.empty()) {
            fail("ShieldTextLibrary", "the word library must be a non-empty list of words");
            return;
        }
        for (const auto& w : library) {
            if (!w.is_string() || w.get<std::string>().empty()) {
                fail("ShieldTextLibrary", "every word must be a non-empty text");
                return;
            }
        }
    }

    // Must follow all text() calls, which fill the set. A set holds each code once, so a missing
    // picture is reported once however many texts use it.
    void emojiPictures() {
        for (const auto& code : usedEmoji_)
            path("emoji /" + code, "emoji/" + code + ".png");
    }

    // Each resource reference ends here. An empty path is a fault in itself; whether the file
    // exists depends on the options.
    void path(const std::string& where, const std::string& relative) {
        if (relative.empty()) {
            fail(where, "empty resource path");
            return;
        }
        // Without a resource directory the file lookup is switched off and just the content is
        // checked.
        if (options_.resDir.empty()) return;
        const std::string root = options_.resDir + "/";
        // For "voice/a.mp3" this is "voice". If that folder does not exist under the root, its art
        // is taken as not made yet and the path is skipped, unless requireArt is set.
        const std::string top = relative.substr(0, relative.find('/'));
        if (!options_.requireArt && !FileUtils::isDirectory(root + top)) return;
        // Counts the paths really looked up, not those skipped above.
        ++stats_.paths;
        if (!FileUtils::isFile(root + relative)) fail(where, "missing resource " + relative);
    }

    // Public, because lint() appends the style issues here and returns the list.
    std::vector<LintIssue> issues_;
    LintStats stats_;

  private:
    LintOptions options_;
    std::set<std::string> usedEmoji_;
};

}  // namespace

const std::vector<std::string>& emojiCodes() {
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // message in emoji() states how many codes there are and has to change with this list.
    static const std::vector<std::string> codes = {
        "bh", "dh", "dx", "em", "fd", "gd", "wy", "hp", "jk", "jx", "jy", "ka", "kk",
        "kl", "kn", "lh", "nl", "nn", "ok", "qq", "qt", "qw", "sf", "sj", "sq", "ss",
        "tp", "uh", "wn", "xd", "xg", "xs", "xy", "yc", "yk", "zt", "hx", "kx", "sb"};
    return codes;
}

// Counts UTF-8 characters, with a slash and two letters counting as nothing, known code or not.
// "你好/ok!" has length 3.
int visibleLength(const std::string& text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 2 < text.size() && isAsciiLetter(text[i + 1]) &&
            isAsciiLetter(text[i + 2])) {
            i += 2;
            continue;
        }
        // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts each character
        // once, by its first byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::vector<LintIssue> lint(const ContentTexts& texts, const LintOptions& options,
                            LintStats* stats) {
    Linter l(options);
    auto npc = l.parse(texts.npc, ContentTables::kNpcFile, true);
    auto chat = l.parse(texts.chat, ContentTables::kChatFile, true);
    // Needs both tables; if one failed to parse, comparing keys would bury that fault under a
    // report for each character.
    if (npc && chat) l.keys(*npc, *chat);
    if (npc) {
        for (const auto& [key, row] : npc->items())
            l.row(key, row);
        // Runs once after the rows, because duplicates show only across the whole table.
        l.names(*npc);
    }
    if (chat) {
        for (const auto& [key, lines] : chat->items())
            l.script(key, lines);
    }
    // Style findings are gathered here but added last, so the faults in the content come before
    // them in the list.
    std::vector<LintIssue> habits = chat ? styleIssues(*chat) : std::vector<LintIssue>{};
    // For this table and the two after it parse() gets false, because each checker tests the
    // top-level type with a message of its own.
    if (auto doc = l.parse(texts.gifts, ContentTables::kGiftFile, false)) l.gifts(*doc);
    if (auto doc = l.parse(texts.achievements, ContentTables::kAchievementFile, false))
        l.achievements(*doc);
    if (auto doc = l.parse(texts.words, ContentTables::kWordFile, false)) l.words(*doc);
    // Characters and scripts have all been read by now, so the set of used codes is complete.
    l.emojiPictures();
    for (auto& h : habits) {
        // A finding is an error if its cast is listed in strictCasts and a warning otherwise. The
        // cast is read from the start of where: "girl" or, for anything else, "boy".
        h.warning = !options.strictCasts.count(h.where.rfind("girl", 0) == 0 ? "girl" : "boy");
        l.issues_.push_back(h);
    }
    // The counts are optional; a null pointer means that the caller does not want them.
    if (stats) *stats = l.stats_;
    return l.issues_;
}

}  // namespace hl::content
