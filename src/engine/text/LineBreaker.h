#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hl {

// Splits text into lines no wider than `maxWidth` (0: no wrapping, only "\n" breaks). Breaks may
// fall between any two CJK characters and at spaces between Latin words (a word longer than a
// line is cut); no line starts with closing punctuation (，。！？、；：）」』… and their ASCII
// kin) and none ends with opening punctuation (（「『 and kin): the break moves back one
// character until both hold. Spaces at a break are dropped.
std::vector<std::u32string> breakLines(const std::u32string& text, float maxWidth,
                                       const std::function<float(char32_t)>& advance);

[[nodiscard]] bool isNoLineStart(char32_t cp);
[[nodiscard]] bool isNoLineEnd(char32_t cp);

}  // namespace hl
