#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hl {

class GameContext;
class Node;

// The toast of the introduction card, the shake and the sweep screens: a frame "#i_frame2.png"
// with the text in white at size 22 on `host` (z 200), popping from half size to 1.3 and 1.1
// (0.1 s each), staying 0.5 s. With `toShop` the main screen is then entered on its shop tab,
// diamonds page. Named "cardToast".
std::shared_ptr<Node> showCardToast(GameContext& game, Node& host, const std::string& text,
                                    bool toShop);

}  // namespace hl
