#pragma once

#include <functional>
#include <string>

namespace hl {

class Node;

// What the shop asks of the screen that hosts it (the main screen): the counters, the reward
// refresh, the tutorial's turn after a claim, and the shop tab's badge. Any of them may be empty.
struct ShopHost {
    std::function<void(long long)> showDiamonds;  // a spend: the counter and diamondsNums
    std::function<void()> showSms;                // the SMS counter rereads the store
    std::function<void()> rewardRefresh;          // relaodSmsAndDiaUI after a claim
    std::function<void()> achievementClaimed;     // the tutorial may take its next step
    Node* shopBadge = nullptr;                    // the shop tab's badge (batch1)
};

// The toast of the diamonds and SMS sub-pages.
using ShopToast = std::function<void(const std::string&)>;

}  // namespace hl
