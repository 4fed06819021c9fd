/*
 * Holds the offer test and the video request shared by the two shop pages with a free-diamonds
 * card.
 */
#include "app/layers/ShopVideo.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/GameData.h"
#include "app/MyApp.h"
#include "platform/analytics/Analytics.h"

namespace hl {

bool freeDiamondsOffered(const GameData& data, const std::string& placeSwitch) {
    return data.switchOn("sp_switch") && data.switchOn(placeSwitch);
}

void requestFreeDiamondsVideo(GameContext& game, int resultType, const std::string& eventId,
                              const std::string& clickLabel) {
    // Stored first, so that the result of this video does not meet the type of an earlier request.
    game.globals().vedioResultType = resultType;
    game.app().dm().PlayVideo(1);
    game.analytics().event(eventId, clickLabel);
}

}  // namespace hl
