#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/items/TalkItem.h"
#include "app/scenes/MainPages.h"
#include "engine/node/Label.h"
#include "engine/widgets/ListView.h"

namespace hl {

class GameContext;

// The message list, the main screen's first page: one TalkItem per character of the stored talk
// list of the current partner sex, in stored order, in a vertical list; when the list is empty a
// picture, "暂无聊天信息" and a button to the discover page (csb/talkempty.csb). It keeps the
// unread badge of the messages tab (`batch`, with its count text), takes the characters' answers as
// they fall due (update, every frame) and opens a conversation, or for a failed row the character's
// introduction card. Node names: "talkLayer", the list "talkList", the empty page "talkEmpty" (its
// button "talkEmptyBtn"), rows "talkItem<n>".
class TalkLayer : public Node, public MainPage {
  public:
    // `batch` and `batchText` are the main screen's unread badge and its count (they stay owned
    // by the tab bar). `height` is the list's height (812 plus the screen's extra height).
    TalkLayer(GameContext& game, Node* mainui, Node* batch, Label* batchText, float height);

    // Every frame: takes at most one ready reply notice.
    using Node::update;
    void update() override;
    // The reward refresh: every pending reply notice of both partner sexes is delivered at once.
    void reloadViewAndData();
    void reloadView() override { reloadViewAndData(); }
    // Rebuilds every row from the stored talk list (failed rows are not marked).
    void reloadListView();
    // Stops the countdowns of the failed rows.
    void stopCountdowns();
    void stop() override { stopCountdowns(); }
    void onExit() override;

    // A failed row was tapped: the introduction card of `charId` opens above the pages in card
    // mode 1 (countdown running) or 2. Set by the main screen; nullptr logs the tap.
    std::function<void(int charId, TalkItem& row, int mode)> openRoleIntro;
    // The empty page's button: the discover page, where new characters are met. Set by the main
    // screen.
    std::function<void()> openDiscover;

    [[nodiscard]] const std::vector<std::shared_ptr<TalkItem>>& itemlists() const {
        return itemlists_;
    }
    // The row of `charId`; nullptr when the list has none.
    [[nodiscard]] TalkItem* item(int charId) const;
    // The scrolling list; nullptr while the talk list is empty.
    [[nodiscard]] ListView* listView() const { return lv_.get(); }
    // The unread count last given to the badge.
    [[nodiscard]] int nmNums() const { return nmNums_; }
    // The stored talk list as last read (character numbers as text, top row first).
    [[nodiscard]] const std::vector<std::string>& list() const { return list_; }

    [[nodiscard]] const char* typeName() const override { return "TalkLayer"; }

  private:
    void buildPage();
    void buildEmpty();
    void markFailedRows();
    void showUnread(long long count);
    void moveRowToTop(int charId);
    std::shared_ptr<TalkItem> makeRow(int charId);
    void onItemTap(TalkItem& row);

    GameContext& game_;
    std::string role_;
    std::vector<std::string> list_;
    std::vector<std::shared_ptr<TalkItem>> itemlists_;
    int nmNums_ = 0;
    Node* mainui_;
    Node* batch_;
    Label* batchText_;
    bool isTouch_ = false;
    float height_;
    std::shared_ptr<ListView> lv_;  // the scrolling list (none while the talk list is empty)
    std::shared_ptr<Node> empty_;
};

}  // namespace hl
