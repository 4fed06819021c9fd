#pragma once

namespace hl {

struct GameData;
class SaveStore;

// The two paid aids of the conversation screen: the instant reply ("秒回", 3 diamonds) and
// removing the worst answer ("去错", 5 diamonds), each paid by a rewarded video instead when the
// remote switches allow it.
inline constexpr long long kInstantReplyCost = 3;
inline constexpr long long kRemoveWorstCost = 5;

// Rewarded-video purposes (vedioResultType) of the two aids.
inline constexpr int kVideoInstantReply = 1;
inline constexpr int kVideoRemoveWorst = 2;

[[nodiscard]] bool instantReplyByVideo(const GameData& data);
[[nodiscard]] bool removeWorstByVideo(const GameData& data);

// Takes `cost` diamonds from the store; false (and nothing spent) when there are fewer.
bool spendDiamonds(SaveStore& save, long long cost);

}  // namespace hl
