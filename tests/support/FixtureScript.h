#pragma once

#include <string>

#include "support/TestGame.h"

namespace hl::test {

// A 44-line script for `key`: option scores rotate through (10, 5, -5), (5, -5, 10),
// (-5, 10, 5) stage by stage; answers "答<line>"; 41 yes, 42/44 closing lines, 43 no.
inline void addFixtureScript(FixtureContent& content, const std::string& key) {
    static const char* const kScores[3][3] = {
        {"10", "5", "-5"}, {"5", "-5", "10"}, {"-5", "10", "5"}};
    auto& lines = content.lines[key];
    lines[1] = {"sound"};
    for (int s = 0; s < 10; ++s) {
        int p = 4 * s + 1;
        for (int k = 1; k <= 3; ++k) {
            lines[p + k] = {"选项" + std::to_string(p + k), kScores[s % 3][k - 1]};
        }
        if (s < 9) lines[p + 4] = {"答" + std::to_string(p + 4)};
    }
    lines[41] = {"好呀/ka"};
    lines[42] = {"周六见"};
    lines[43] = {"还是算了"};
    lines[44] = {"好吧"};
    content.postDelays[key] = {10, 1000, 10000};
}

// The button with `score` in stage s (0-based) of the fixture script.
inline int fixtureButton(int stage, const std::string& score) {
    static const char* const kScores[3][3] = {
        {"10", "5", "-5"}, {"5", "-5", "10"}, {"-5", "10", "5"}};
    for (int k = 0; k < 3; ++k) {
        if (score == kScores[stage % 3][k]) return k + 1;
    }
    return 0;
}

}  // namespace hl::test
