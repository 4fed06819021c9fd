/*
 * Turns five JSON resources into in-memory tables and answers lookups on them. Loading runs in one
 * direction: the texts are read, each is parsed and checked for its outer shape, and a Loader
 * copies the entries into the tables, replacing bad fields with empty values and recording a
 * problem for each complaint. Scripts are compared with the character rows last, once both are in
 * place. The finished object is handed out as const, so the pointers returned by the lookups stay
 * valid as long as the tables live.
 */
#include "app/items/ContentTables.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {

using nlohmann::json;

// Each name serves both as the path readResource looks up and as the label in the messages about
// that file.
const char* const ContentTables::kNpcFile = "json/npc_data.json";
const char* const ContentTables::kChatFile = "json/chat_data.json";
const char* const ContentTables::kGiftFile = "json/jingpin.json";
const char* const ContentTables::kAchievementFile = "json/achievements.json";
const char* const ContentTables::kWordFile = "json/ShieldTextLibrary.json";

// The whole rest of the key must be a number: "girl8" gives 8, while "girl", "girl8x" and a number
// too large for int give nullopt. Leading zeros are accepted, so "girl08" also gives 8.
std::optional<int> characterNumber(std::string_view key) {
    std::string_view digits;
    if (key.substr(0, 4) == "girl") {
        digits = key.substr(4);
    } else if (key.substr(0, 3) == "boy") {
        digits = key.substr(3);
    } else {
        return std::nullopt;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return n;
}

namespace {

// Table order of keys: girls before boys, then by number, anything else last by text.
bool keyBefore(const std::string& a, const std::string& b) {
    // Ranks compare as pairs: "girl2" is (0, 2) and "girl10" is (0, 10), so 2 comes before 10,
    // which plain text order would reverse. "boy1" is (1, 1) and follows every numbered girl key.
    // Other keys share (2, 0) and are ordered by their text.
    auto rank = [](const std::string& k) {
        auto n = characterNumber(k);
        int sex = !n ? 2 : (k[0] == 'g' ? 0 : 1);
        return std::make_pair(sex, n.value_or(0));
    };
    auto ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a < b;
}

// A row's name for console lines ("?" when it has none that is a text).
std::string labelOf(const json& row) {
    const auto name = row.find("name");
    return name != row.end() && name->is_string() ? name->get<std::string>() : "?";
}

// An empty file still counts as found, so it stops the search here and is rejected later as
// invalid JSON.
std::optional<std::string> readResource(const FileUtils& files, const char* name) {
    if (auto text = files.readText(std::string("res/") + name)) return text;
    return files.readText(name);
}

}  // namespace

// Turns the parsed files into the tables, noting every problem it meets and carrying on.
class ContentTables::Loader {
  public:
    explicit Loader(ContentTables& t) : t_(t) {}

    // Goes into both lists: a file named in unusableFiles_ also has an entry in problems_.
    void unusable(const char* file, const std::string& why) {
        t_.unusableFiles_.push_back(std::string(file) + " (" + why + ")");
        problem(std::string(file) + ": " + why);
    }

    void problem(const std::string& text) {
        logLine("ContentTables", "load", text);
        t_.problems_.push_back(text);
    }

    // The parsed file, or nullopt (with a problem) when it is missing, not JSON or not of the
    // expected kind.
    std::optional<json> parse(const std::optional<std::string>& text, const char* file,
                              bool wantObject) {
        if (!text) {
            unusable(file, "文件不存在");
            return std::nullopt;
        }
        // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
        // check catches.
        json doc = json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            unusable(file, "不是有效的 JSON");
            return std::nullopt;
        }
        // Where a list is expected an object passes too, because the loops over gifts,
        // achievements and words visit an object's values just as they visit a list's elements.
        if (wantObject ? !doc.is_object() : !(doc.is_array() || doc.is_object())) {
            unusable(file, wantObject ? "应为对象" : "应为数组");
            return std::nullopt;
        }
        return doc;
    }

    // A missing field and one of the wrong type both give "" plus a problem, so callers can store
    // the result without checking it.
    std::string text(const json& row, const char* field, const std::string& where) {
        auto it = row.find(field);
        if (it == row.end()) {
            problem(where + "." + field + ": 缺少字段");
            return "";
        }
        if (!it->is_string()) {
            problem(where + "." + field + ": 应为文本");
            return "";
        }
        return it->get<std::string>();
    }

    long long integer(const json& row, const char* field, const std::string& where,
                      bool optional = false) {
        auto it = row.find(field);
        if (it == row.end()) {
            if (!optional) problem(where + "." + field + ": 缺少字段");
            return 0;
        }
        // A number written with a fraction, such as 5.0, is not an integer to the JSON library: it
        // gives a problem and 0, not 5.
        if (!it->is_number_integer()) {
            problem(where + "." + field + ": 应为整数");
            return 0;
        }
        return it->get<long long>();
    }

    void characters(const json& table) {
        for (const auto& [key, row] : table.items()) {
            if (!row.is_object()) {
                problem("npc_data " + key + ": 应为对象");
                continue;
            }
            // The row and its key are added together, so each key in keys_ has a row in rows_.
            t_.rows_[key] = character(key, row);
            t_.keys_.push_back(key);
        }
        // The JSON object yields its keys in text order, with "girl10" ahead of "girl2", so the
        // numeric order has to be made here.
        std::sort(t_.keys_.begin(), t_.keys_.end(), keyBefore);
    }

    CharacterRow character(const std::string& key, const json& row) {
        const std::string where = "npc_data " + key;
        CharacterRow c;
        c.key = key;
        // texts and names are paired by index: names[3], "icon", fills texts[3], c.icon. A field
        // added to or moved in one list needs the same change in the other, or values land in the
        // wrong members.
        std::string* texts[] = {&c.name,   &c.age,           &c.sex,    &c.icon,          &c.icon2,
                                &c.pic,    &c.job,           &c.sign,   &c.About,         &c.talk,
                                &c.loves,  &c.height,        &c.weight, &c.constellation, &c.hobby,
                                &c.sound2, &c.play_animation};
        const char* names[] = {"name",   "age",           "sex",    "icon",          "icon2",
                               "pic",    "job",           "sign",   "About",         "talk",
                               "loves",  "height",        "weight", "constellation", "hobby",
                               "sound2", "play_animation"};
        for (std::size_t i = 0; i < std::size(names); ++i)
            *texts[i] = text(row, names[i], where);
        c.failed_cd = static_cast<int>(integer(row, "failed_cd", where));
        c.animation_offX = static_cast<int>(integer(row, "animation_offX", where));
        c.animation_offY = static_cast<int>(integer(row, "animation_offY", where));
        c.result_times = resultTimes(row, where);
        c.sound = sound(row, where);
        c.circle_data = circle(row, where);
        // An absent scale is not a problem: the row keeps the default of its struct and hasScale
        // stays false. Only a scale that is present but not a number is reported.
        if (auto it = row.find("scale"); it != row.end()) {
            if (it->is_number()) {
                c.scale = it->get<double>();
                c.hasScale = true;
            } else {
                problem(where + ".scale: 应为数字");
            }
        }
        // These three fields are optional. The contains test keeps text() from reporting them as
        // missing, while a present one of the wrong type is still reported.
        if (row.contains("animation2")) c.animation2 = text(row, "animation2", where);
        if (row.contains("sound_text")) c.sound_text = text(row, "sound_text", where);
        if (row.contains("sound2_text")) c.sound2_text = text(row, "sound2_text", where);
        if (auto it = row.find("look"); it != row.end() && it->is_object()) {
            for (const auto& [k, v] : it->items())
                if (v.is_string()) c.look[k] = v.get<std::string>();
        }
        return c;
    }

    std::vector<int> resultTimes(const json& row, const std::string& where) {
        std::vector<int> out;
        auto it = row.find("result_times");
        if (it == row.end() || !it->is_array()) {
            problem(where + ".result_times: 应为 10 个整数的列表");
            return out;
        }
        for (const auto& v : *it) {
            if (!v.is_number_integer()) {
                problem(where + ".result_times: 应为整数");
                // The 0 holds the place of the bad entry so that later stages keep their index:
                // [60, "x", 120] becomes [60, 0, 120].
                out.push_back(0);
            } else {
                out.push_back(v.get<int>());
            }
        }
        return out;
    }

    std::array<std::string, 2> sound(const json& row, const std::string& where) {
        auto it = row.find("sound");
        // The size is tested before the elements are read; anything other than two texts gives a
        // pair of empty strings.
        if (it == row.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
            !(*it)[1].is_string()) {
            problem(where + ".sound: 应为 [语音文件, 秒数]");
            return {};
        }
        return {(*it)[0].get<std::string>(), (*it)[1].get<std::string>()};
    }

    std::vector<CirclePost> circle(const json& row, const std::string& where) {
        std::vector<CirclePost> out;
        auto it = row.find("circle_data");
        if (it == row.end() || !it->is_array()) {
            problem(where + ".circle_data: 应为 3 条动态的列表");
            return out;
        }
        for (const auto& p : *it) {
            if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string() ||
                !p[2].is_number_integer()) {
                problem(where + ".circle_data: 每条应为 [文字, 图片, 延时秒数]");
                // An empty post keeps the later ones in position, since circlePostDelay finds a
                // post by its index. With a bad second entry, post 3 is still at index 2.
                out.push_back({});
                continue;
            }
            out.push_back(
                {p[0].get<std::string>(), p[1].get<std::string>(), p[2].get<long long>()});
        }
        return out;
    }

    void scripts(const json& table) {
        for (const auto& [key, lines] : table.items()) {
            if (!lines.is_object()) {
                problem("chat_data " + key + ": 应为对象");
                continue;
            }
            // Creates the entry before any line is checked, so a character whose lines are all
            // rejected still has a script, with no lines in it.
            Script& script = t_.scripts_[key];
            for (const auto& [number, line] : lines.items()) {
                auto n = lineNumber(number);
                // The number is checked as well as the content: a line needs a valid number and a
                // non-empty list holding nothing but texts. A rejected line leaves a gap in the
                // numbering; the others keep their numbers.
                if (!n || !line.is_array() || line.empty() ||
                    !std::all_of(line.begin(), line.end(),
                                 [](const json& v) { return v.is_string(); })) {
                    problem("chat_data " + key + " 第 " + number + " 行: 应为文本列表");
                    continue;
                }
                script[*n] = line.get<ScriptLine>();
            }
        }
    }

    void gifts(const json& table) {
        for (const auto& row : table) {
            if (!row.is_object()) {
                problem("jingpin: 每个礼物应为对象");
                continue;
            }
            const std::string where = "jingpin " + labelOf(row);
            GiftItem g;
            g.id = static_cast<int>(integer(row, "id", where));
            g.name = text(row, "name", where);
            g.price = static_cast<int>(integer(row, "price", where));
            g.src = text(row, "src", where);
            g.detail = text(row, "detail", where);
            auto off = row.find("offset");
            if (off != row.end() && off->is_object()) {
                g.offsetX = static_cast<int>(integer(*off, "x", where + ".offset"));
                g.offsetY = static_cast<int>(integer(*off, "y", where + ".offset"));
            } else {
                problem(where + ".offset: 应为 {x, y}");
            }
            // A gift with bad fields is still added, with "" or 0 in their place; only a row that
            // is not an object is left out.
            t_.gifts_.push_back(std::move(g));
        }
    }

    void achievements(const json& table) {
        for (const auto& row : table) {
            if (!row.is_object()) {
                problem("achievements: 每个成就应为对象");
                continue;
            }
            const std::string where = "achievements " + labelOf(row);
            Achievement a;
            a.id = static_cast<int>(integer(row, "id", where));
            a.name = text(row, "name", where);
            a.title = text(row, "title", where);
            auto tiers = row.find("tiers");
            // Anything but exactly three tiers leaves all of them at their defaults, with need and
            // diamonds 0, yet the achievement itself is still added.
            if (tiers == row.end() || !tiers->is_array() || tiers->size() != 3) {
                problem(where + ".tiers: 应为 3 档");
            } else {
                for (std::size_t i = 0; i < 3; ++i) {
                    const json& tier = (*tiers)[i];
                    // A tier that is not an object keeps its default values, and the tiers after
                    // it keep their index.
                    if (!tier.is_object()) continue;
                    a.tiers[i] = {text(tier, "title", where),
                                  static_cast<int>(integer(tier, "need", where)),
                                  static_cast<int>(integer(tier, "diamonds", where))};
                }
            }
            t_.achievements_.push_back(std::move(a));
        }
    }

    // Only the values count: a list of words or an object whose values are the words.
    void words(const json& library) {
        for (const auto& v : library) {
            // Empty words must stay out: an empty string is found in every text, so
            // findSensitiveWord would match whatever it was given.
            if (v.is_string() && !v.get<std::string>().empty())
                t_.words_.push_back(v.get<std::string>());
        }
    }

    // Accepts only the plain form of a number from 1 up. Turning n back into text rejects "05",
    // which would otherwise parse as 5 and overwrite line "5" in the script. Loading and
    // ContentTables::line both use this, so they agree on what a line number is.
    static std::optional<int> lineNumber(const std::string& text) {
        int n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size() || n < 1 ||
            std::to_string(n) != text)
            return std::nullopt;
        return n;
    }

  private:
    ContentTables& t_;
};

ContentTexts ContentTables::readTexts(const FileUtils& files) {
    // The order must follow the fields of ContentTexts. All five have the same type, so a swapped
    // pair would still compile and feed one file's text to another's loader.
    return {readResource(files, kNpcFile), readResource(files, kChatFile),
            readResource(files, kGiftFile), readResource(files, kAchievementFile),
            readResource(files, kWordFile)};
}

std::shared_ptr<const ContentTables> ContentTables::load(const FileUtils& files) {
    return fromTexts(readTexts(files));
}

// Each file is handled on its own: one that cannot be used leaves its table empty, and the rest
// still load.
std::shared_ptr<const ContentTables> ContentTables::fromTexts(const ContentTexts& texts) {
    auto tables = std::make_shared<ContentTables>();
    Loader load(*tables);
    if (auto doc = load.parse(texts.npc, kNpcFile, true)) load.characters(*doc);
    if (auto doc = load.parse(texts.chat, kChatFile, true)) load.scripts(*doc);
    if (auto doc = load.parse(texts.gifts, kGiftFile, false)) load.gifts(*doc);
    if (auto doc = load.parse(texts.achievements, kAchievementFile, false)) load.achievements(*doc);
    if (auto doc = load.parse(texts.words, kWordFile, false)) load.words(*doc);
    // Runs after both tables are filled. A script without a character row is only reported and
    // stays available; if the character file was unusable, every script is reported.
    for (const auto& [key, script] : tables->scripts_) {
        if (!tables->rows_.count(key)) load.problem("chat_data " + key + ": 角色表中没有这个角色");
    }
    return tables;
}

const CharacterRow* ContentTables::character(const std::string& key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

const Script* ContentTables::script(const std::string& key) const {
    auto it = scripts_.find(key);
    return it == scripts_.end() ? nullptr : &it->second;
}

// Returns nullptr alike for an unknown character, a text such as "05" that is not a plain line
// number, and a number the script lacks.
const ScriptLine* ContentTables::line(const std::string& key, std::string_view line) const {
    const Script* s = script(key);
    auto n = Loader::lineNumber(std::string(line));
    if (!s || !n) return nullptr;
    auto it = s->find(*n);
    return it == s->end() ? nullptr : &it->second;
}

int ContentTables::lineCount(const std::string& key) const {
    const Script* s = script(key);
    return s ? static_cast<int>(s->size()) : 0;
}

// Ids are not checked for duplicates on loading; the first gift in table order wins.
const GiftItem* ContentTables::gift(int id) const {
    for (const auto& g : gifts_)
        if (g.id == id) return &g;
    return nullptr;
}

const Achievement* ContentTables::achievement(int id) const {
    for (const auto& a : achievements_)
        if (a.id == id) return &a;
    return nullptr;
}

std::optional<std::string> ContentTables::findSensitiveWord(std::string_view text) const {
    // Library order decides, not the position in the text: with the words "cd", "ab" and the text
    // "abcd" the result is "cd". Bytes are compared exactly, so letter case matters.
    for (const auto& w : words_)
        if (text.find(w) != std::string_view::npos) return w;
    return std::nullopt;
}

std::optional<std::vector<std::string>> ContentTables::scriptLine(const std::string& key,
                                                                  int line) const {
    // The number goes through its text form to share the checks in line(), so 0 and negative
    // numbers give nullopt. The this-> is needed because the parameter hides the method of the
    // same name.
    const ScriptLine* l = this->line(key, std::to_string(line));
    if (!l) return std::nullopt;
    return *l;
}

std::optional<long long> ContentTables::circlePostDelay(const std::string& key, int post) const {
    const CharacterRow* row = character(key);
    // Posts count from 1, so the range is checked before 1 is subtracted: with three posts, 3
    // reads index 2, while 0 and 4 give nullopt. A post replaced by an empty one on loading gives
    // a delay of 0, not nullopt.
    if (!row || post < 1 || post > static_cast<int>(row->circle_data.size())) return std::nullopt;
    return row->circle_data[static_cast<std::size_t>(post - 1)].delay;
}

}  // namespace hl
