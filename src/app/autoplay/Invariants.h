#pragma once

#include <string>
#include <vector>

#include "app/autoplay/StoreJournal.h"

namespace hl {

// The rules the saved progress obeys at every moment a player can see, checked over the save
// store's rows after each step of the autoplay (and over seeded rows in the tests):
//   - every character's process and time lists have equal lengths, and curIndex (its stage
//     start) agrees with the process list, its count and parity;
//   - no answer is lost or delivered twice: a character awaiting an answer has exactly one
//     pending answer notice, any other none;
//   - every character is in exactly the lists its state allows (message list, contacts,
//     failed list, sweep pool and finds, shake finds);
//   - diamonds and SMS are never negative;
//   - achievement counters and levels never fall (against the rows of the step before).
// Each broken rule is one line naming the partner sex and the character.
[[nodiscard]] std::vector<std::string> brokenInvariants(const StoreRows& rows,
                                                        const StoreRows* before);

struct GameData;
// The data record's rules: liking records only for contacts numbered above 15, once each, their
// degree within 0..100 and their bad-mood days not negative; owned gifts counted above 0, once
// each.
[[nodiscard]] std::vector<std::string> brokenRecordRules(const GameData& record,
                                                         const StoreRows& rows);

// The names of the rules above, for the autoplay's report.
[[nodiscard]] const std::vector<std::string>& invariantNames();

}  // namespace hl
