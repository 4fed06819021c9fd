#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class SaveStore;

// The rules of the friend circle screen: which posts it lists, how tall each row is, how old a
// post reads and what a like changes. Plain functions over the save store and the clock's
// seconds; FriendScene and FriendsCircleItem draw them. Publishing posts is answer_delivery's.
namespace friend_circle {

// One post of the circle record: post `post` (1 to 3) of character `id`.
struct PostKey {
    long long id = 0;
    int post = 0;
    friend bool operator==(const PostKey&, const PostKey&) = default;
};

// The post keys of a circle record ("21-1#17-2#3-1"), in record order (newest first). A key
// that is not "<number>-<1..3>" is left out with a console line.
[[nodiscard]] std::vector<PostKey> postKeys(const std::string& record);

// How long ago a post published at `publishTime` reads at `now` (both seconds since the epoch):
// "1秒前" under a second (and for a time ahead of the clock), then seconds, minutes, hours and
// whole days ("59秒前", "1分钟前", "23小时前", "1天前").
[[nodiscard]] std::string ageText(double now, double publishTime);

// The stored publish time of a post; a text that is not a number reads as `now` (a console
// line says so).
[[nodiscard]] double publishTime(const SaveStore& save, const std::string& sex, const PostKey& key,
                                 double now);

// The row's extra lines for a post text of `bytes` bytes: one per 63 bytes.
[[nodiscard]] int extraLines(std::size_t bytes);

// The height a picture of `width` × `height` takes in its row: shown at most 400 wide, so a
// picture wider than 350 counts at height × 400 / width.
[[nodiscard]] float pictureHeight(float width, float height);

// The room a row needs above its base height of 240: the text's extra lines at `lineHeight`,
// plus 40 and the picture's height when the post has one. `laidOutLines` is the line count the
// text really wraps to; a text that wraps to more lines than its byte count gives gets them, so
// that it never runs into its picture.
[[nodiscard]] float rowExtraHeight(std::size_t textBytes, int laidOutLines, float lineHeight,
                                   std::optional<std::pair<float, float>> picture);

// How a like ended.
enum class LikeResult { Liked, AlreadyLiked, NotSaved };

// The player likes post `key` of `sex`: the post is marked liked, the "good" counter and the
// diamond balance each grow by one, in one transaction. A post liked before changes nothing; a
// failed write keeps none of the three (NotSaved).
[[nodiscard]] LikeResult like(SaveStore& save, const std::string& sex, const PostKey& key);

}  // namespace friend_circle
}  // namespace hl
