#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/items/ContentTables.h"

namespace hl::content {

// What the linter checks against besides the texts.
struct LintOptions {
    // The resource tree the texts came from. Image, sound and animation paths are checked where
    // the tree holds the path's top folder ("chara/", "PlayAnimation/", "Image/", "emoji/"),
    // i.e. once the art has been generated; empty: not checked.
    std::string resDir;
    // Every path must resolve, whether or not its top folder exists (the complete packaged tree).
    bool requireArt = false;
    // Casts ("girl", "boy") whose writing habits (see StyleLint.h) are faults; in the other
    // casts they are warnings, reported but not failing the run.
    std::set<std::string> strictCasts;
};

// One broken invariant: where (file, character, line) and what is wrong.
struct LintIssue {
    std::string where;
    std::string fault;
    // A writing habit in a cast not yet held to it: reported, but the content still passes.
    bool warning = false;
};

// Summary figures of a run, for the command's last line.
struct LintStats {
    int characters = 0;
    int lines = 0;
    int texts = 0;
    int paths = 0;  // resource paths checked on disk
};

// Checks the content files against every rule the game relies on: the layout of the 44-line
// scripts and their scores, the fields of every character row, emoji codes, text lengths,
// unique names, the gift, achievement and word tables, (see LintOptions) resource paths, and the
// writing habits of StyleLint.h. Returns the issues in file order, the habits last; the content
// is good when none of them is a fault.
[[nodiscard]] std::vector<LintIssue> lint(const ContentTexts& texts, const LintOptions& options,
                                          LintStats* stats = nullptr);

// The 39 emoji codes a text may hold.
[[nodiscard]] const std::vector<std::string>& emojiCodes();

// The length of a text as a reader sees it: code points, with every emoji code counted as none.
[[nodiscard]] int visibleLength(const std::string& text);

}  // namespace hl::content
