/*
 * Checks the content linter both through lint() and through the command line tool. Most tests take
 * a fresh ContentFixture, spoil a small part of it, serialise it with texts() and compare the
 * reported place and fault with what was expected. Faults in the data and writing habits are
 * tested apart, because a habit is only a warning until its cast is made strict. The tests on
 * resource paths and on the command write the fixture to a temporary directory first.
 */
#include "content/ContentLint.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include "app/items/ContentFixture.h"
#include "platform/TempDir.h"

namespace hl::content {
namespace {

using nlohmann::json;
using test::ContentFixture;

// Puts one "where: fault" line per issue into the failure messages, so that a failed check shows
// what the linter really said. It is empty when there are no issues.
std::string joined(const std::vector<LintIssue>& issues) {
    std::string all;
    for (const auto& i : issues)
        all += i.where + ": " + i.fault + "\n";
    return all;
}

TEST(ContentLintTest, TheFixtureIsClean) {
    LintStats stats;
    // The statistics come back through the pointer. The line total is 36 scripts of 44 lines,
    // 1584, the same figure the command prints in the last test.
    auto issues = lint(ContentFixture().texts(), {}, &stats);
    EXPECT_TRUE(issues.empty()) << joined(issues);
    EXPECT_EQ(stats.characters, 36);
    EXPECT_EQ(stats.lines, 36 * 44);
}

// One mutation of the valid fixture per kind of fault; each must be reported, naming the fault
// and where it is, and nothing else may be reported.
TEST(ContentLintTest, EveryKindOfFaultIsReported) {
    using Spoil = std::function<void(ContentFixture&)>;
    // The place must match in full, while the fault only has to occur within the reported message.
    // The function spoils a fixture in place.
    struct Case {
        const char* where;
        const char* fault;
        Spoil spoil;
    };
    // The explicit reference return matters: without it the lambda would return a copy, and the
    // assignments in the table would leave the fixture unchanged.
    auto line = [](ContentFixture& f, const char* key, int n) -> json& {
        return f.chat[key][std::to_string(n)];
    };
    const Case cases[] = {
        // Script layout.
        {"girl2", "missing line 44", [](auto& f) { f.chat["girl2"].erase("44"); }},
        {"girl2", "unexpected line \"45\"",
         [](auto& f) { f.chat["girl2"]["45"] = {"多出来的一行"}; }},
        {"girl2", "unexpected line \"05\"", [](auto& f) { f.chat["girl2"]["05"] = {"补一句"}; }},
        {"girl2 line 1", "line 1 must be [\"sound\"]",
         [&](auto& f) { line(f, "girl2", 1) = {"你好"}; }},
        {"girl2 line 3", "score must be \"-5\", \"5\" or \"10\"",
         [&](auto& f) { line(f, "girl2", 3)[1] = "7"; }},
        {"girl2 stage 1", "one option each of -5, 5 and 10",
         [&](auto& f) { line(f, "girl2", 3)[1] = "10"; }},
        {"girl2 line 3", "a reply option must be [text, score]",
         [&](auto& f) { line(f, "girl2", 3) = {"只有文字"}; }},
        {"girl2 line 9", "a character line must have one element",
         [&](auto& f) {
             line(f, "girl2", 9) = {"回答", "5"};
         }},
        {"girl2 line 42", "a closing line must have one element",
         [&](auto& f) {
             line(f, "girl2", 42) = {"一言为定", "10"};
         }},
        {"girl2 line 43", "a character line must have one element",
         [&](auto& f) {
             line(f, "girl2", 43) = {"下次吧", "-5"};
         }},
        {"girl2 line 6", "a line must be a list of texts",
         [&](auto& f) {
             // The score is a number here and not the text "10", so the line already fails as a
             // list of texts, whatever its value.
             line(f, "girl2", 6) = {"回复", 10};
         }},
        {"girl2", "10-point option is in the same position in every stage",
         [](auto& f) {
             // Gives all ten stages the order 10, 5, -5. Each stage still has one option of each
             // score, so the rule for a single stage holds and only the one on position across
             // stages is broken.
             for (int s = 0; s < 10; ++s) {
                 const char* order[] = {"10", "5", "-5"};
                 for (int i = 0; i < 3; ++i)
                     f.chat["girl2"][std::to_string(4 * s + 2 + i)][1] = order[i];
             }
         }},
        // Lengths (emoji codes do not count; 34 and 60 are allowed).
        {"girl2 line 2", "option longer than 34 characters (35)",
         [&](auto& f) {
             // 35 characters are one above the limit. Each takes three bytes in UTF-8, so a count
             // of bytes would report 105 instead.
             std::string t;
             for (int i = 0; i < 35; ++i)
                 t += "好";
             line(f, "girl2", 2)[0] = t;
         }},
        {"girl2 line 5", "character line longer than 60 characters (61)",
         [&](auto& f) {
             std::string t;
             for (int i = 0; i < 61; ++i)
                 t += "好";
             // The emoji code at the end is left out of the count: the message must say 61, not
             // 64.
             line(f, "girl2", 5) = {t + "/ka"};
         }},
        {"girl2 line 44", "closing line longer than 34 characters (35)",
         [&](auto& f) {
             std::string t;
             for (int i = 0; i < 35; ++i)
                 t += "好";
             line(f, "girl2", 44) = {t};
         }},
        // Texts.
        {"girl2 line 13", "empty text", [&](auto& f) { line(f, "girl2", 13) = {"  "}; }},
        {"girl2 line 13", "placeholder text",
         [&](auto& f) { line(f, "girl2", 13) = {"TODO 回答"}; }},
        {"girl2 line 13", "placeholder text", [&](auto& f) { line(f, "girl2", 13) = {"……"}; }},
        {"boy4.loves", "placeholder text", [](auto& f) { f.npc["boy4"]["loves"] = "占位"; }},
        {"girl2 line 13", "unknown emoji code /ab",
         [&](auto& f) { line(f, "girl2", 13) = {"见 1/ab 页"}; }},
        {"girl2 line 13", "unknown emoji code /OK",
         [&](auto& f) { line(f, "girl2", 13) = {"好的/OK"}; }},
        {"girl2 line 13", "reads as a word or link",
         [&](auto& f) { line(f, "girl2", 13) = {"看 a.com/okay"}; }},
        {"boy5 circle post 2", "unknown emoji code /zz",
         [](auto& f) { f.npc["boy5"]["circle_data"][1][0] = "下雨了/zz"; }},
        // Character rows.
        {"boy7", "missing field loves", [](auto& f) { f.npc["boy7"].erase("loves"); }},
        {"boy7", "missing field sound_text", [](auto& f) { f.npc["boy7"].erase("sound_text"); }},
        {"boy7", "unknown field Abuot", [](auto& f) { f.npc["boy7"]["Abuot"] = "拼错的字段"; }},
        {"boy7", "job must be text", [](auto& f) { f.npc["boy7"]["job"] = 3; }},
        {"boy7", "animation_offX must be an integer",
         [](auto& f) { f.npc["boy7"]["animation_offX"] = 1.5; }},
        {"boy7", "age must be digits, 18 to 35", [](auto& f) { f.npc["boy7"]["age"] = "17"; }},
        {"boy7", "sex must be \"男\"", [](auto& f) { f.npc["boy7"]["sex"] = "女"; }},
        {"boy7", "height must be a number and \"cm\"",
         [](auto& f) { f.npc["boy7"]["height"] = "一米八"; }},
        {"boy1", "failed_cd of character 1 must be 0",
         [](auto& f) { f.npc["boy1"]["failed_cd"] = 30; }},
        {"boy7", "failed_cd must be 30 to 720 minutes (0)",
         [](auto& f) { f.npc["boy7"]["failed_cd"] = 0; }},
        {"boy7", "result_times must be 10 non-negative integers",
         [](auto& f) { f.npc["boy7"]["result_times"].erase(9); }},
        {"boy7", "result_times must be 10 non-negative integers",
         [](auto& f) { f.npc["boy7"]["result_times"][3] = "12"; }},
        {"boy7", "sound must be [voice file, whole seconds as text]",
         [](auto& f) { f.npc["boy7"]["sound"][1] = 4; }},
        {"boy7", "play_animation must be a folder ending in \"/\"",
         [](auto& f) { f.npc["boy7"]["play_animation"] = "PlayAnimation/boy/7"; }},
        {"boy7", "scale must be a positive number",
         [](auto& f) { f.npc["boy7"]["scale"] = "0.8"; }},
        {"boy7.icon", "empty resource path", [](auto& f) { f.npc["boy7"]["icon"] = ""; }},
        {"boy7", "circle_data must be 3 posts",
         [](auto& f) { f.npc["boy7"]["circle_data"].erase(2); }},
        {"boy7 circle post 3", "post delay must be a non-negative integer",
         [](auto& f) { f.npc["boy7"]["circle_data"][2][2] = -1; }},
        {"boy7 circle post 1", "a post must be [text, image path or \"\", delay]",
         [](auto& f) { f.npc["boy7"]["circle_data"][0] = {"只有文字"}; }},
        {"boy7", "look must be an object", [](auto& f) { f.npc["boy7"]["look"] = "short hair"; }},
        {"boy9", "duplicate name 角色boy8 (also boy8)",
         [](auto& f) { f.npc["boy9"]["name"] = "角色boy8"; }},
        // Keys.
        {"npc_data", "missing character row girl18", [](auto& f) { f.npc.erase("girl18"); }},
        {"chat_data", "missing script boy18", [](auto& f) { f.chat.erase("boy18"); }},
        {"chat_data", "unknown character key \"girl07\"",
         [](auto& f) { f.chat["girl07"] = ContentFixture::script(); }},
        // The other tables.
        {"jingpin", "the gift table must be a list of 10 gifts", [](auto& f) { f.gifts.erase(9); }},
        {"jingpin gift 4", "a gift needs id (its place), name, price > 0",
         [](auto& f) { f.gifts[3]["price"] = 0; }},
        {"achievements", "7 achievements", [](auto& f) { f.achievements.erase(0); }},
        {"achievements 2", "a tier needs a title, a rising need and diamonds > 0",
         [](auto& f) { f.achievements[1]["tiers"][2]["need"] = 20; }},
        {"ShieldTextLibrary", "every word must be a non-empty text",
         [](auto& f) { f.words.push_back(""); }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps one spoiled value from reaching the next.
        ContentFixture f;
        c.spoil(f);
        auto issues = lint(f.texts(), {});
        std::string all = joined(issues);
        SCOPED_TRACE(std::string(c.where) + ": " + c.fault);
        // A fatal check: when a case reports nothing, the whole test ends here and the remaining
        // cases do not run.
        ASSERT_FALSE(issues.empty());
        bool named = false;
        for (const auto& i : issues)
            named |= i.where == c.where && i.fault.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << all;
        // Cuts both places at the first space or dot, so "boy7 circle post 3" and "boy4.loves" are
        // compared as "boy7" and "boy4". Further issues about the same character are therefore
        // accepted, but none about another one.
        for (const auto& i : issues)  // a fault in one place is not reported about others
            EXPECT_EQ(i.where.substr(0, i.where.find_first_of(" .")),
                      std::string(c.where).substr(0, std::string(c.where).find_first_of(" .")))
                << all;
    }
}

// Repeats a whole UTF-8 sequence, which the fill constructor of std::string cannot do as it takes
// a single char. Zero times gives an empty string.
std::string repeat(const char* piece, int times) {
    std::string t;
    for (int i = 0; i < times; ++i)
        t += piece;
    return t;
}

// A character line of 60 passes the hard limit but is a bubble too long to read: a habit, not
// a fault. 49 passes both.
TEST(ContentLintTest, TheLengthLimitsAllowExactly34And60) {
    ContentFixture f;
    // Exactly 34 counted characters; the two codes behind them are free.
    f.chat["girl2"]["2"][0] = std::string(34, 'a') + "/ka/ka";
    // Exactly 60 counted characters, so the hard limit is kept, but the line is above the 49 that
    // pass as a bubble. It is the one issue expected below.
    f.chat["girl2"]["41"] = {"/kx" + repeat("好", 60)};
    f.chat["girl2"]["9"] = {"/ka/xd"};  // emoji-only answers are fine
    f.chat["girl2"]["13"] = {repeat("好", 49) + "/ka"};
    auto issues = lint(f.texts(), {});
    // Must be fatal, because the checks after it index the first issue.
    ASSERT_EQ(issues.size(), 1u) << joined(issues);
    EXPECT_EQ(issues[0].where, "girl2 line 41");
    EXPECT_TRUE(issues[0].warning);
    EXPECT_NE(issues[0].fault.find("bubble of 60 characters"), std::string::npos);
}

// The option of stage s with the given score in the fixture.
nlohmann::json& option(ContentFixture& f, const std::string& key, int s, const char* score) {
    for (int i = 0; i < 3; ++i) {
        auto& l = f.chat[key][std::to_string(4 * s + 2 + i)];
        if (l[1] == score) return l;
    }
    // Reached when a test has already changed the scores of that stage; throwing fails the test at
    // once instead of editing a wrong line.
    throw std::logic_error("no such option");
}

// Makes the option of that score the longest in the first `stages` stages of the script.
void lengthen(ContentFixture& f, const std::string& key, int stages, const char* score = "-5") {
    // The three options of a fixture stage are equally long at first. Adding a comma and the key
    // to one of them makes it the single longest, and the key keeps the new text different between
    // characters.
    for (int s = 0; s < stages; ++s)
        option(f, key, s, score)[0] = "第" + std::to_string(s + 1) + "轮的回复，" + key;
}

// One mutation per writing habit. Each is reported where it is; it is a warning unless its cast
// is strict, and strictness of the other cast does not touch it.
TEST(ContentLintTest, EveryWritingHabitIsReported) {
    struct Case {
        const char* where;
        const char* fault;
        std::function<void(ContentFixture&)> spoil;
    };
    const Case cases[] = {
        {"girl5 line 9", "same line as girl2 line 5",
         [](auto& f) {
             // The issue is placed at the later of the two lines and names the earlier one.
             f.chat["girl2"]["5"] = {"这家店的招牌是桂花酒酿/ka"};
             f.chat["girl5"]["9"] = {"这家店的招牌是桂花酒酿/ka"};
         }},
        {"boy1 line 3", "same line as girl18 line 44",
         [](auto& f) {
             // The comparison crosses the casts and the kinds of line: a girl's closing line
             // against a boy's reply option. Girls come first, so the boy's line is the one
             // reported and his cast decides on strictness.
             f.chat["girl18"]["44"] = {"那我们周六河边见吧"};
             f.chat["boy1"]["3"][0] = "那我们周六河边见吧";
         }},
        {"girl2 line 9", "bubble of 50 characters fills five lines",
         [](auto& f) { f.chat["girl2"]["9"] = {repeat("好", 50) + "/ka"}; }},
        {"girl2", "the -5 option is the longest of its stage in 5 of 10 stages",
         [](auto& f) { lengthen(f, "girl2", 5); }},
        {"boy6", "the 10 option is the longest of its stage in 5 of 10 stages",
         [](auto& f) { lengthen(f, "boy6", 5, "10"); }},
        {"girl cast", "the -5 option is the longest of its stage in 64 of 180 stages",
         [](auto& f) {
             // 16 scripts with 4 stages each make 64 of the cast's 18 * 10 = 180. Four in one
             // script stay below the 5 that would be reported for the character, so only the cast
             // gets an issue.
             for (int n = 1; n <= 16; ++n)
                 lengthen(f, "girl" + std::to_string(n), 4);
         }},
        {"girl cast", "stock beat \"是我唐突了\" in 3 scripts (girl2, girl3, girl4; at most 2)",
         [](auto& f) {
             // Three scripts are one more than allowed. The key at the end keeps the lines from
             // also being reported as equal.
             for (const char* key : {"girl2", "girl3", "girl4"})
                 f.chat[key]["43"] = {std::string("是我唐突了，") + key};
         }},
        {"boy cast", "stock beat \"祖辈",
         [](auto& f) {
             f.chat["boy2"]["9"] = {"我外婆也爱吃这个"};
             f.chat["boy3"]["2"][0] = "你奶奶还好吗";
             f.chat["boy4"]["41"] = {"爷爷的店周六开门"};
         }},
        {"girl cast", "stock beat \"我从来没跟别人说过\" in 3 scripts",
         [](auto& f) {
             // The three sentences share the idea but not the wording, and still have to be
             // counted as one beat.
             f.chat["girl7"]["21"] = {"这事我没跟任何人说过。"};
             f.chat["girl8"]["25"] = {"连我妈都没讲过。"};
             f.chat["girl9"]["29"] = {"你是第一个听我说这些的人。"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + ": " + c.fault);
        ContentFixture f;
        c.spoil(f);
        // The first letter is enough, since a place begins with either a character key or "girl
        // cast" or "boy cast".
        const std::string cast = c.where[0] == 'g' ? "girl" : "boy";
        const std::string other = cast == "girl" ? "boy" : "girl";
        // Tries no strict cast, only the other one and only the affected one. The issue itself
        // stays the same in all three runs; it stops being a warning in the last alone.
        for (const auto& strict :
             {std::set<std::string>{}, std::set<std::string>{other}, std::set<std::string>{cast}}) {
            auto issues = lint(f.texts(), {"", false, strict});
            ASSERT_EQ(issues.size(), 1u) << joined(issues);
            EXPECT_EQ(issues[0].where, c.where) << joined(issues);
            EXPECT_NE(issues[0].fault.find(c.fault), std::string::npos) << joined(issues);
            EXPECT_EQ(issues[0].warning, !strict.count(cast));
        }
    }
}

// Short acknowledgements may be said by anyone, four stages of a longest -5 in one script (at
// most 60 in a cast) pass, and so do equal lengths: a tie for the longest counts for no score.
TEST(ContentLintTest, WritingHabitsBelowTheLimitsPass) {
    ContentFixture f;
    // The same short good night in both casts, which a longer sentence would not be allowed.
    f.chat["girl3"]["5"] = {"好，晚安/sj"};
    f.chat["boy3"]["5"] = {"好，晚安/sj"};
    // 15 scripts with 4 stages each give 60, exactly the most a cast may have.
    for (int n = 1; n <= 15; ++n)
        lengthen(f, "girl" + std::to_string(n), 4);
    f.chat["girl2"]["43"] = {"是我唐突了。"};
    f.chat["girl3"]["43"] = {"是我太唐突了。"};
    // With both casts strict, a habit reported here would count as a fault.
    auto issues = lint(f.texts(), {"", false, {"girl", "boy"}});
    EXPECT_TRUE(issues.empty()) << joined(issues);
}

TEST(ContentLintTest, BrokenFilesAreReportedByName) {
    struct Case {
        std::function<void(ContentTexts&)> spoil;
        const char* where;
        const char* fault;
    };
    const Case cases[] = {
        {[](ContentTexts& t) { t.npc.reset(); }, "json/npc_data.json", "missing file"},
        {[](ContentTexts& t) { t.chat = "{"; }, "json/chat_data.json", "not valid JSON"},
        {[](ContentTexts& t) { t.chat = "[]"; }, "json/chat_data.json", "expected an object"},
        {[](ContentTexts& t) { t.words = "[]"; }, "ShieldTextLibrary", "non-empty list"},
    };
    for (const auto& c : cases) {
        // Starts from valid texts, so the one replaced or removed file is the only cause of the
        // issue.
        ContentTexts texts = ContentFixture().texts();
        c.spoil(texts);
        auto issues = lint(texts, {});
        ASSERT_FALSE(issues.empty()) << c.fault;
        // Only the first issue is compared. A file that is missing or cannot be used is named by
        // its path, while an empty word list is reported under the table's name.
        EXPECT_EQ(issues.front().where, c.where);
        EXPECT_NE(issues.front().fault.find(c.fault), std::string::npos) << joined(issues);
    }
}

// Paths are checked once the art's top folder exists, or always with requireArt.
TEST(ContentLintTest, ResourcePathsAreCheckedWhereTheArtExists) {
    test::TempDir dir;
    ContentFixture f;
    const std::string res = dir.str() + "res";
    f.write(res);
    // Lints the same content with and without requireArt and returns the issues together with the
    // number of paths looked at, which tells "nothing missing" from "nothing checked".
    auto count = [&](bool requireArt) {
        LintStats stats;
        auto issues = lint(f.texts(), {res, requireArt, {}}, &stats);
        return std::make_pair(issues, stats.paths);
    };
    auto [none, unchecked] = count(false);
    EXPECT_TRUE(none.empty()) << joined(none);
    // Only the JSON files have been written so far, so the art counts as absent and no path is
    // looked at.
    EXPECT_EQ(unchecked, 0);

    auto [all, checked] = count(true);
    // A character has at least eight files: two icons, a picture, two sounds and three in the
    // animation folder. Post images and emoji come on top, hence more than 288.
    EXPECT_GT(checked, 36 * 8);
    // No art exists yet, so each checked path has to be reported as missing.
    EXPECT_EQ(static_cast<int>(all.size()), checked);

    // Generate the art of every character except one file of girl5; then only that is missing.
    for (const auto& [key, row] : f.npc.items()) {
        // Collects the paths the linter will look for in this row. A path left out here would show
        // up as a second missing resource below.
        std::vector<std::string> paths;
        for (const char* field : {"icon", "icon2", "pic", "sound2"})
            paths.push_back(row[field].get<std::string>());
        paths.push_back(row["sound"][0].get<std::string>());
        // The folder name already ends in a slash, so the file names are appended directly.
        for (const char* file : {"bg.png", "skeleton.json", "skeleton.atlas"})
            paths.push_back(row["play_animation"].get<std::string>() + file);
        for (const auto& post : row["circle_data"])
            if (!post[1].get<std::string>().empty()) paths.push_back(post[1].get<std::string>());
        for (const auto& p : paths) {
            if (p == "chara/girl/5/BS.png") continue;
            FileUtils::createDirectory(std::filesystem::path(res + "/" + p).parent_path());
            std::ofstream(res + "/" + p) << "x";
        }
    }
    FileUtils::createDirectory(res + "/emoji");
    // The three codes used in the fixture's texts: ka in the answers, kx in the voice text and qt
    // in the first post. Each needs its own picture.
    for (const char* code : {"ka", "kx", "qt"})
        std::ofstream(res + "/emoji/" + code + ".png") << "x";
    // The art folder exists now, so the paths are checked without requireArt as well, and the
    // count must equal that of the forced run.
    auto [missing, some] = count(false);
    ASSERT_EQ(missing.size(), 1u) << joined(missing);
    EXPECT_EQ(missing[0].where, "girl5.pic");
    EXPECT_EQ(missing[0].fault, "missing resource chara/girl/5/BS.png");
    EXPECT_EQ(some, checked);
}

// The command line: exit 0 on good content, 1 with the fault printed on bad content, and the
// reader prints a script.
TEST(ContentLintTest, TheCommandLintsAndShows) {
    // Runs the tool through the shell with its error output joined to the normal one, so both can
    // be searched. The pipe is read to its end before pclose, which waits for the tool and gives
    // the status that holds the exit code.
    auto run = [](const std::string& args, std::string& out) {
        std::string command = std::string(HEARTLINE_CONTENT_TOOL) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buf[4096];
        out.clear();
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        return WEXITSTATUS(pclose(pipe));
    };
    test::TempDir dir;
    ContentFixture good;
    good.write(dir.str() + "good");
    ContentFixture bad;
    bad.chat["boy3"]["17"] = {"回答", "5"};
    bad.write(dir.str() + "bad");

    ContentFixture habit;  // a writing habit: passes unless its cast is strict
    // 55 lies between the two limits: too long for a bubble, yet within the hard 60.
    habit.chat["girl4"]["9"] = {repeat("好", 55)};
    habit.write(dir.str() + "habit");

    std::string out;
    EXPECT_EQ(run("lint " + dir.str() + "habit", out), 0) << out;
    EXPECT_NE(out.find("girl4 line 9: warning: bubble of 55"), std::string::npos) << out;
    EXPECT_NE(out.find("OK, 1 warning"), std::string::npos) << out;
    // Strictness for the boys leaves a girl's habit a warning. Once her cast is listed too, the
    // same line is printed without the word "warning" and the exit code becomes 1.
    EXPECT_EQ(run("lint " + dir.str() + "habit --strict boy", out), 0) << out;
    EXPECT_EQ(run("lint " + dir.str() + "habit --strict boy,girl", out), 1) << out;
    EXPECT_NE(out.find("girl4 line 9: bubble of 55"), std::string::npos) << out;
    // An unknown cast name gives 2, which sets a wrong call apart from faulty content; so does a
    // missing directory further down.
    EXPECT_EQ(run("lint " + dir.str() + "habit --strict men", out), 2) << out;

    EXPECT_EQ(run("lint " + dir.str() + "good", out), 0) << out;
    EXPECT_NE(out.find("36 characters, 1584 script lines"), std::string::npos) << out;
    EXPECT_EQ(run("lint " + dir.str() + "bad", out), 1) << out;
    EXPECT_NE(out.find("[heartline-content:lint]: boy3 line 17: a character line must have one "
                       "element"),
              std::string::npos)
        << out;
    EXPECT_EQ(run("lint " + dir.str() + "nowhere", out), 2) << out;

    EXPECT_EQ(run("show girl2 " + dir.str() + "good", out), 0) << out;
    EXPECT_NE(out.find("角色girl2"), std::string::npos) << out;
    EXPECT_NE(out.find("第 10 阶段"), std::string::npos) << out;
    EXPECT_NE(out.find("一言为定。"), std::string::npos) << out;
    // The numbers end at 18, so this character does not exist and the reader exits with 1.
    EXPECT_EQ(run("show girl19 " + dir.str() + "good", out), 1) << out;
}

}  // namespace
}  // namespace hl::content
