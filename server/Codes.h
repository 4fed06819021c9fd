#pragma once

#include <string>

namespace hl::server {

// A batch name is four characters of the code alphabet ("A0B1"): the code's first two and last
// two characters.
[[nodiscard]] bool validBatch(const std::string& batch);

// The batch of a code: its first two and last two characters ("" when shorter than 4).
[[nodiscard]] std::string batchOf(const std::string& code);

// A fresh random code of `batch`: the batch's first two characters, eight random ones, its last
// two. Letters and digits without the easily confused 0, O, 1, I.
[[nodiscard]] std::string drawCode(const std::string& batch);

// Whether a text could be a code at all (length 4 to 64, letters and digits): others are not
// looked up.
[[nodiscard]] bool plausibleCode(const std::string& code);

}  // namespace hl::server
