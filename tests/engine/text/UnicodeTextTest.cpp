// Names as Unicode text: the matching form the word list is compared in, control characters and
// broken UTF-8, and cuts that keep every user-perceived character whole.
#include "engine/text/UnicodeText.h"

#include <gtest/gtest.h>

#include "engine/headless/HeadlessDriver.h"
#include "engine/node/Label.h"

namespace hl {
namespace {

TEST(UnicodeText, TheMatchingFormFoldsWidthCaseSpacesAndInvisibleCharacters) {
    struct Case {
        const char* text;
        const char* form;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"ABC", "abc"},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", "ab"},  // full-width ＡＢ
        {"a\xE2\x80\x8B"
         "b",
         "ab"},  // zero-width space
        {"a\xE2\x80\x8D"
         "b\xEF\xBB\xBF",
         "ab"},  // zero-width joiner, BOM
        {"a\xC2\xAD"
         "b",
         "ab"},  // soft hyphen
        {"a b\xE3\x80\x80"
         "c\t",
         "abc"},                       // space, ideographic space, tab
        {"傻\xE2\x80\x8C逼", "傻逼"},  // zero-width non-joiner inside a word
        {"\xE2\x91\xA0", "1"},         // circled digit one
        {"Stra\xC3\x9F"
         "e",
         "strasse"},                         // ß folds to ss
        {"caf\x65\xCC\x81", "caf\xC3\xA9"},  // e + combining acute composes
        {"\xFF"
         "abc",
         ""},  // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchingForm(c.text), c.form) << c.text;
}

TEST(UnicodeText, ControlCharactersAndBrokenTextAreFound) {
    struct Case {
        const char* text;
        bool valid;
        bool control;
    };
    const Case cases[] = {
        {"小明", true, false},
        {"小\x01明", true, true},
        {"小\x7F明", true, true},
        {"a\xC2\x85"
         "b",
         true, true},  // NEL (C1)
        {"a\xE2\x80\xA8"
         "b",
         true, true},                                                   // line separator
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", true, false},  // ZWJ emoji is fine
        {"\xC3", false, true},                                          // cut short
        {"\xC0\xAF", false, true},                                      // overlong
        {"\xED\xA0\x80", false, true},                                  // a surrogate
        {"\xF4\x90\x80\x80", false, true},                              // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(hasControlCharacters(c.text), c.control) << c.text;
    }
}

TEST(UnicodeText, CutsKeepEmojiSequencesAndAccentsWhole) {
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 👨‍👩‍👧
    const std::string flag = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";                     // 🇨🇳
    const std::string accented = "e\xCC\x81";                                        // e + ́
    const std::string name = "小明" + family + flag + accented + "abc";
    EXPECT_EQ(graphemeCount(name), 8u);
    EXPECT_EQ(graphemePrefix(name, 3), "小明" + family);
    EXPECT_EQ(graphemePrefix(name, 4), "小明" + family + flag);
    EXPECT_EQ(graphemePrefix(name, 5), "小明" + family + flag + accented);
    EXPECT_EQ(graphemePrefix(name, 12), name);
    EXPECT_EQ(graphemePrefix("", 12), "");
    EXPECT_TRUE(
        isValidUtf8(graphemePrefix("ab\xFF\xFE"
                                   "cd",
                                   3)))
        << "broken text comes out valid";
}

TEST(UnicodeText, TheHeadlessDumpSurvivesAnyText) {
    auto root = Node::create();
    root->addChild(Label::create("\xFF\xFE bad \xC3", 24));
    std::string dump;
    EXPECT_NO_THROW(dump = dumpNodeTree(*root));
    EXPECT_TRUE(isValidUtf8(dump));
    EXPECT_NE(dump.find(" bad "), std::string::npos);
}

}  // namespace
}  // namespace hl
