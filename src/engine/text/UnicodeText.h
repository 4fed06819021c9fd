#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hl {

// Text rules that need Unicode's tables (ICU): what a player may type as a name, and how names
// are compared with a word list.

// Whether `text` is well-formed UTF-8 (no stray continuation bytes, overlongs, surrogates or
// code points past U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view text);

// Whether `text` holds a control character (C0, DEL, C1) or a line or paragraph separator.
// Invalid UTF-8 counts as holding one.
[[nodiscard]] bool hasControlCharacters(std::string_view text);

// The form names are matched in: NFKC with case folded and default-ignorable code points (zero
// width spaces and joiners, soft hyphens, BOMs) removed, then every white space character
// removed. A full-width "ＡＢ", "a\u200Bb" and "A B" all become "ab". Invalid UTF-8 gives "".
[[nodiscard]] std::string matchingForm(std::string_view text);

// The number of user-perceived characters (extended grapheme clusters): a flag, a family emoji
// or a letter with its accents counts once.
[[nodiscard]] std::size_t graphemeCount(std::string_view text);

// The first `count` grapheme clusters of `text` (all of it when it has fewer): a cut never
// splits an emoji sequence or a letter from its accents.
[[nodiscard]] std::string graphemePrefix(std::string_view text, std::size_t count);

}  // namespace hl
