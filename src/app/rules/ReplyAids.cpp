/*
 * Chooses video payment only when the general switch and the aid's own are both on, and otherwise
 * serves diamond payment, where a balance equal to the cost suffices.
 */
#include "app/rules/ReplyAids.h"

#include "app/GameData.h"
#include "app/utils/SaveStore.h"

namespace hl {

bool instantReplyByVideo(const GameData& data) {
    return data.switchOn("sp_switch") && data.switchOn("sp_place_quicklyreply");
}

bool removeWorstByVideo(const GameData& data) {
    return data.switchOn("sp_switch") && data.switchOn("sp_place_deleteoption");
}

bool spendDiamonds(SaveStore& save, long long cost) {
    long long diamonds = save.getDiamondsNums();
    if (diamonds < cost) return false;
    save.setDiamondsNums(diamonds - cost);
    return true;
}

}  // namespace hl
