/*
 * Turns the stored circle record into posts, ages and row heights, and stores a like. postKeys
 * reads the record, and a key it returns selects that post's publish time and like mark in the
 * save store. publishTime feeds ageText; with the same `now` passed to both, an unreadable date
 * reads as one second ago. Bad stored text costs a console line, not the whole list, and only like
 * writes to the store.
 */
#include "app/rules/FriendCircle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/utils/SaveStore.h"
#include "platform/log/Log.h"

namespace hl::friend_circle {
namespace {

constexpr std::size_t kBytesPerLine = 63;
constexpr float kShownWidth = 400;
constexpr float kScaledFrom = 350;
constexpr float kPictureMargin = 40;

// The number must fill the whole text: empty text, a leading space or plus sign, trailing
// characters and a value too big for long long all give nullopt.
std::optional<long long> wholeNumber(std::string_view text) {
    long long n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Splits at the first dash, so "21-1" gives character 21, post 1, while "-1-2" has an empty id and
// is refused.
std::optional<PostKey> parseKey(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto id = wholeNumber(text.substr(0, dash));
    auto post = wholeNumber(text.substr(dash + 1));
    if (!id || !post || *id < 1 || *post < 1 || *post > 3) return std::nullopt;
    return PostKey{*id, static_cast<int>(*post)};
}

}  // namespace

std::vector<PostKey> postKeys(const std::string& record) {
    std::vector<PostKey> keys;
    std::string_view rest = record;
    while (!rest.empty()) {
        const auto hash = rest.find('#');
        std::string_view item = rest.substr(0, hash);
        if (auto key = parseKey(item)) {
            keys.push_back(*key);
        } else {
            logLine("FriendScene", "record", "skipped the post key \"" + std::string(item) + "\"");
        }
        // Leaving here keeps npos + 1, which wraps to 0, from restarting on the same item for
        // ever.
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
    return keys;
}

std::string ageText(double now, double publishTime) {
    const double d = now - publishTime;
    if (d < 1) return "1秒前";
    const auto whole = static_cast<long long>(std::floor(d));
    if (d < 60) return std::to_string(whole) + "秒前";
    if (d < 3600) return std::to_string(whole / 60) + "分钟前";
    if (d < 86400) return std::to_string(whole / 3600) + "小时前";
    return std::to_string(whole / 86400) + "天前";
}

double publishTime(const SaveStore& save, const std::string& sex, const PostKey& key, double now) {
    const std::string text = save.getCirclePublishDate(sex, key.id, key.post);
    char* end = nullptr;
    const double t = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf", "nan" and a number followed by other text, hence the tests on
    // `end` and isfinite.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(t)) {
        logLine("FriendScene", "date",
                sex + std::to_string(key.id) + " post " + std::to_string(key.post) +
                    ": the publish time \"" + text + "\" is not a number; shown as just now");
        return now;
    }
    return t;
}

int extraLines(std::size_t bytes) {
    return static_cast<int>(bytes / kBytesPerLine);
}

float pictureHeight(float width, float height) {
    // Widths between 350 and 400 are scaled up: 360 × 180 counts as 200 high.
    if (width > kScaledFrom) return height * kShownWidth / width;
    return height;
}

float rowExtraHeight(std::size_t textBytes, int laidOutLines, float lineHeight,
                     std::optional<std::pair<float, float>> picture) {
    // The base height already holds the first line, so four laid-out lines are three extra; with
    // 130 bytes (two extra) the larger, three, wins.
    const int lines = std::max(extraLines(textBytes), laidOutLines - 1);
    float extra = static_cast<float>(lines) * lineHeight;
    if (picture) extra += kPictureMargin + pictureHeight(picture->first, picture->second);
    return extra;
}

LikeResult like(SaveStore& save, const std::string& sex, const PostKey& key) {
    if (save.getCircleDianZan(sex, key.id, key.post)) return LikeResult::AlreadyLiked;
    SaveStore::Transaction action(save);
    save.setCircleDianZan(sex, key.id, key.post, true);
    save.setAchNumByName("good", save.getAchNumByName("good") + 1);
    save.addDiamondsNums(1);
    return action.commit() ? LikeResult::Liked : LikeResult::NotSaved;
}

}  // namespace hl::friend_circle
