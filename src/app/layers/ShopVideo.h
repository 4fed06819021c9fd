#pragma once

#include <string>

namespace hl {

class GameContext;
struct GameData;

// Whether the free-diamonds card of a shop page shows: sp_switch and the page's own switch
// ("sp_place_buyzs" on the diamonds page, "sp_place_freezs" on the free-rewards page) both 1.
[[nodiscard]] bool freeDiamondsOffered(const GameData& data, const std::string& placeSwitch);

// Asks for a rewarded video for a free-diamonds card: the result type (3 free rewards, 4
// diamonds page) is set first, then the request, then the click event `eventId` with
// `clickLabel`. The reward itself comes with the shell's result.
void requestFreeDiamondsVideo(GameContext& game, int resultType, const std::string& eventId,
                              const std::string& clickLabel);

}  // namespace hl
