#pragma once

#include <memory>
#include <string>

#include "engine/layout/Layout.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class GameContext;

// The detail card of one character (layout "csb/detail.csb"), a full page over its host: from a
// contacts row (flag 1, the main screen's sub-screen) or from the character's avatar in a
// conversation (flag 0, the conversation screen's card). It shows the picture (a tap opens the
// introduction card to look at), the name, job and signature, the personal-space button (the
// friend profile once the character has been dated, else the card's toast "攻略后才能看哦！")
// and the action button: "发消息" back to a running conversation, or a new date from the first
// line with a contact whose conversation has ended. No action button after a perfect date.
// Node names: "detailLayer", "picBtn", "nameText", "jobText", "signText", "spaceBtn",
// "actionBtn", the toast "detailToast".
class DetailLayer : public Node {
  public:
    // `host` is the screen the card is shown on (the main screen or the conversation screen);
    // the cards it opens are added to it above the card.
    DetailLayer(GameContext& game, Node& host, int chatId = 1, int flag = 0);

    // The picture: the introduction card to look at, on the host.
    void openIntro();
    // The personal-space button: the friend profile on the host, or the toast.
    void openSpace();
    // The card's toast.
    void showBox(const std::string& text);

    [[nodiscard]] bool isExistTalkList(int n) const;
    [[nodiscard]] bool isExistKeepList(int n) const;
    [[nodiscard]] int chatId() const { return chatId_; }
    [[nodiscard]] int flag() const { return flag_; }
    [[nodiscard]] Node* picBtn() const;
    [[nodiscard]] const char* typeName() const override { return "DetailLayer"; }

  private:
    void fill();
    void bindAction();
    void onAction(bool chat);

    GameContext& game_;
    Node& host_;
    int chatId_;
    int flag_;
    std::string role_;
    std::shared_ptr<Layout> layout_;
    Button* pic_ = nullptr;
    Button* action_ = nullptr;
    bool used_ = false;
};

}  // namespace hl
