// Chinese line breaking: where lines may break, the punctuation rules, and labels wrapping at a
// width with the real font.
#include <gtest/gtest.h>

#include "engine/base/Utf8.h"
#include "engine/node/Label.h"
#include "engine/text/LineBreaker.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

// Every character 10 wide, a space 5.
std::vector<std::string> wrap(const std::string& text, float width) {
    // With these fixed widths each case can be checked by hand: a width of 40 holds four Chinese
    // characters. "ok hello" measures 20 + 5 + 50 = 75, so at width 60 it breaks after "ok", and
    // the expected lines carry no trailing space.
    auto lines =
        breakLines(utf8ToUtf32(text), width, [](char32_t c) { return c == U' ' ? 5.f : 10.f; });
    std::vector<std::string> out;
    for (auto& l : lines)
        out.push_back(utf32ToUtf8(l));
    return out;
}

using Lines = std::vector<std::string>;

struct Case {
    const char* why;
    const char* text;
    float width;
    Lines expected;
};

class Wrapping : public ::testing::TestWithParam<Case> {};

TEST_P(Wrapping, BreaksAsChineseTextDoes) {
    EXPECT_EQ(wrap(GetParam().text, GetParam().width), GetParam().expected) << GetParam().why;
}

// In the comma case four characters fill the 40, which would leave the comma to open line two. 气
// therefore moves down with it, giving lines of 30 and 40.
INSTANTIATE_TEST_SUITE_P(
    Rules, Wrapping,
    ::testing::Values(
        Case{"between any two characters", "今天天气很好", 40, {"今天天气", "很好"}},
        Case{"a comma does not start a line: it pulls a character down",
             "今天天气，很好",
             40,
             {"今天天", "气，很好"}},
        Case{"closing marks in a row all stay off the line start",
             "我说好了。」然后",
             40,
             {"我说好", "了。」然", "后"}},
        Case{"an opening quote does not end a line", "他说「你好」", 30, {"他说", "「你", "好」"}},
        Case{"ellipsis follows its text", "等一下……好吗", 30, {"等一", "下……", "好吗"}},
        Case{"Latin words stay whole", "ok hello world", 60, {"ok", "hello", "world"}},
        Case{"a word longer than the line is cut", "abcdefgh", 30, {"abc", "def", "gh"}},
        Case{"newlines always break", "一\n二三", 100, {"一", "二三"}},
        Case{"no width: one line", "今天天气很好", 0, {"今天天气很好"}}));

TEST(LabelWrapping, NoLineOfARealLabelStartsWithClosingPunctuation) {
    // Declared before the label, so the label handle is released before the engine goes down.
    test::EngineTestBed bed;
    auto label = Label::create(
        "你今天过得怎么样？我刚下班，路上下雨了，好冷。你呢？晚饭吃了吗？（我还没吃……）", 26,
        {200, 0});
    auto lines = label->getLines();
    // At least three breaks must occur, or the loop below would have too little to check.
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        auto u = utf8ToUtf32(line);
        // Calling front() or back() on an empty string is undefined, so this must stop the test.
        ASSERT_FALSE(u.empty());
        EXPECT_FALSE(isNoLineStart(u.front())) << line;
        EXPECT_FALSE(isNoLineEnd(u.back())) << line;
    }
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
    // The label was given height 0, yet its content height follows the line count while the width
    // stays at 200.
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    label->getLineHeight() * static_cast<float>(lines.size()));
}

}  // namespace
}  // namespace hl
