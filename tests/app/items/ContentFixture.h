/*
 * Builds a valid content set in memory and hands it out either as texts for the linter or as files
 * in a directory. The constructor fills the character and chat tables from row() and script() and
 * reads gifts and achievements from the source tree. The tables are public JSON values, so a test
 * changes them first and then calls texts() or write(), both of which serialise the state of that
 * moment.
 */
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/items/ContentTables.h"
#include "platform/fs/FileUtils.h"

namespace hl::test {

// A small but complete content set that passes every lint rule: 36 short characters whose
// scripts move the best option around, and the real gift, achievement and word tables. Tests
// change one thing in it and look at what the loader or the linter says.
struct ContentFixture {
    nlohmann::json npc = nlohmann::json::object();
    nlohmann::json chat = nlohmann::json::object();
    nlohmann::json gifts;
    nlohmann::json achievements;
    nlohmann::json words = nlohmann::json::array({"坏蛋词", "脏话"});

    ContentFixture() {
        for (const char* sex : {"girl", "boy"}) {
            for (int n = 1; n <= 18; ++n) {
                // Keys run from girl1 to girl18 and boy1 to boy18, and the same key links a
                // character's row to its script.
                const std::string key = sex + std::to_string(n);
                npc[key] = row(key, n);
                chat[key] = script(key);
            }
        }
        const std::string res = std::string(HEARTLINE_SOURCE_DIR) + "/res/";
        gifts = nlohmann::json::parse(*FileUtils::readFile(res + ContentTables::kGiftFile));
        achievements =
            nlohmann::json::parse(*FileUtils::readFile(res + ContentTables::kAchievementFile));
    }

    static nlohmann::json row(const std::string& key, int n) {
        // Splits the key into folder and number: "girl7" keeps 4 letters and gives "girl/7", while
        // "boy7" keeps 3 and gives "boy/7".
        const std::string dir = key.substr(0, key[0] == 'g' ? 4 : 3) + "/" + std::to_string(n);
        // The name and the first post's image contain the key, which keeps them unique. Only
        // character 1 may have a failed_cd of 0; 120 lies inside the range of 30 to 720 required
        // of the others.
        return {{"name", "角色" + key},
                {"age", "24"},
                {"sex", key[0] == 'g' ? "女" : "男"},
                {"icon", "chara/" + dir + "/icon.jpg"},
                {"icon2", "chara/" + dir + "/icon2.png"},
                {"pic", "chara/" + dir + "/BS.png"},
                {"job", "花艺师"},
                {"sign", "花会开"},
                {"About", "街角花店的店主。"},
                {"talk", "花会替你说话。"},
                {"loves", "初恋是美院的学长。"},
                {"height", "162cm"},
                {"weight", "47kg"},
                {"constellation", "巨蟹座"},
                {"hobby", "水彩"},
                {"failed_cd", n == 1 ? 0 : 120},
                {"result_times", {3, 5, 8, 12, 20, 30, 45, 60, 90, 150}},
                {"sound", {"chara/" + dir + "/sound.mp3", "4"}},
                {"sound2", "chara/" + dir + "/sound2.mp3"},
                {"sound_text", "你好呀/kx"},
                {"sound2_text", "周六见"},
                {"play_animation", "PlayAnimation/" + dir + "/"},
                {"animation_offX", 0},
                {"animation_offY", -10},
                {"circle_data",
                 {{"今天的第一束花/qt", "Image/" + key + "_1.jpg", 10},
                  {"下雨了。", "", 1000},
                  {"店里很安静。", "", 10000}}},
                {"look", {{"hair", "short"}}}};
    }

    // Stage s puts its 10-point option in position s % 3. The answers name the character, as
    // no two characters may share a line.
    static nlohmann::json script(const std::string& key = "girl0") {
        // The default key "girl0" is outside 1 to 18, so a script made without a key shares its
        // answers with none of the real characters.
        nlohmann::json lines = nlohmann::json::object();
        lines["1"] = {"sound"};
        for (int s = 0; s < 10; ++s) {
            const int p = 4 * s + 1;
            // Each row holds 10, 5 and -5 once, as the linter demands of a stage; the rows differ
            // only in order.
            const char* scores[3][3] = {{"10", "5", "-5"}, {"-5", "10", "5"}, {"5", "-5", "10"}};
            for (int i = 0; i < 3; ++i)
                lines[std::to_string(p + 1 + i)] = {"第" + std::to_string(s + 1) + "轮的回复",
                                                    scores[s % 3][i]};
            if (s < 9) lines[std::to_string(p + 4)] = {"好呀，" + key + "，我们接着聊/ka"};
        }
        lines["41"] = {"好呀，周六见！"};
        lines["42"] = {"一言为定。"};
        lines["43"] = {"下次再约吧。"};
        lines["44"] = {"好，下次见。"};
        return lines;
    }

    [[nodiscard]] ContentTexts texts() const {
        return {npc.dump(), chat.dump(), gifts.dump(), achievements.dump(), words.dump()};
    }

    // Writes the five files under DIR/json/.
    void write(const std::string& dir) const {
        // The folder has to exist first, since an ofstream does not create it and would fail
        // without an exception. Each stream is a temporary, closed and flushed at the end of its
        // statement.
        FileUtils::createDirectory(dir + "/json");
        std::ofstream(dir + "/" + ContentTables::kNpcFile) << npc.dump(2);
        std::ofstream(dir + "/" + ContentTables::kChatFile) << chat.dump(2);
        std::ofstream(dir + "/" + ContentTables::kGiftFile) << gifts.dump(2);
        std::ofstream(dir + "/" + ContentTables::kAchievementFile) << achievements.dump(2);
        std::ofstream(dir + "/" + ContentTables::kWordFile) << words.dump(2);
    }
};

}  // namespace hl::test
