#pragma once

#include <optional>
#include <string>

namespace hl {

// Why the game cannot use the player's files as they are. Found at start, before anything is
// written: until the player chooses, the files stay exactly as they were.
struct SaveProblem {
    enum class Kind {
        StoreUnavailable,  // save.db cannot be opened or written (read-only, disk full, no access)
        StoreDamaged,      // save.db is not a sound database (it fails PRAGMA quick_check)
        RecordUnreadable,  // data.dat and its previous copy both fail their check with the key
    };
    Kind kind = Kind::StoreUnavailable;
    std::string detail;  // SQLite's words, or what failed

    // The dialog's text (it begins with "存档").
    [[nodiscard]] std::string text() const;
    // Whether "continue with a fresh save" is offered (not when nothing can be written).
    [[nodiscard]] bool canStartFresh() const { return kind != Kind::StoreUnavailable; }
};

// The player chose to go on with a fresh save: the unusable files are moved aside with a time
// stamp (`stamp`, "20261225-133000") and kept; of a damaged save.db every row that can still be
// read is copied into the new one. False when a file could not be moved (then nothing is lost
// either, and the game must not start). Each step is a console line.
bool startFreshAfter(const SaveProblem& problem, const std::string& dataDir,
                     const std::string& stamp);

}  // namespace hl
