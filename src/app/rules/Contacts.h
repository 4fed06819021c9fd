#pragma once

#include <string>
#include <vector>

namespace hl {

class Analytics;
class DataManager;
class SaveStore;

// The rules behind the contacts page, the detail card and the friend profile: the order of the
// contacts, the liking degree as a row shows it, the stored maximum impression made safe to show,
// and the profile's rank figure.
namespace contacts {

// Characters numbered above this keep a liking degree.
inline constexpr int kLikingFrom = 15;

// The stored contacts list ("3#17#21") as character numbers, the last dated first (21, 17, 3).
// Entries that are not numbers are skipped with a console line.
[[nodiscard]] std::vector<int> newestFirst(const std::string& keepList);

// Whether `id` is in a stored "#" list (numbers compared as numbers).
[[nodiscard]] bool inList(const std::string& list, int id);

// The liking degree of one contact as the screens show it. A character without a record counts
// as degree 0 with 0 bad-mood days.
struct Liking {
    bool shown = false;    // the character keeps a liking degree (numbered above 15)
    bool record = false;   // a record exists
    int degree = 0;        // 0..100
    int date = 0;          // consecutive bad-mood days
    bool badMood = false;  // 3 days or more below 60
    bool arrow = false;    // the warning arrow: below 60
};
[[nodiscard]] Liking likingOf(DataManager& dm, const std::string& sex, int id);

// The stored maximum impression with `id`, 0..100 (anything else is clamped with a console
// line): the contacts row's bar and text.
[[nodiscard]] int maxImpression(const SaveStore& save, const std::string& sex, int id);

// The profile's maximum impression: a stored 0 or anything outside 1..100 becomes 70 and is
// stored back.
[[nodiscard]] int profileImpression(SaveStore& save, const std::string& sex, int id);

// The profile's rank figure for a maximum impression of 70..100: 50, 62, 71, 79, 86, 93 or 99
// percent (by the nearest whole number to (p - 65) / 5; lower impressions give 50).
[[nodiscard]] int rankFigure(int maxImpression);

// The detail card's new date with a contact who has no conversation running, as one action: the
// analytics event (the character key, "role_againtimes"), the character appended to the talk
// list and its conversation reset to the first line with impression 0.
void redate(SaveStore& save, Analytics& analytics, const std::string& sex, int id);

}  // namespace contacts
}  // namespace hl
