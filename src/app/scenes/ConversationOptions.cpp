/*
 * Keeps the reply panel in step with the conversation: button texts come from the rules' current
 * options, one button may carry the tip or be hidden, and the panel slides with the transcript
 * following it. The rules are asked again at each show, so a caller must run show() once a stage
 * has moved on. The bar, the arrow and the outside touch all end in open() or close(), which share
 * open_ and do nothing more than marker work when the panel is already in the wanted state.
 */
#include "app/scenes/ConversationOptions.h"

#include "app/GameContext.h"
#include "app/items/ContentSource.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/rules/Conversation.h"
#include "engine/action/Action.h"
#include "engine/input/Touch.h"

namespace hl {
namespace {

constexpr double kSlideSeconds = 0.1;  // the transcript follows the panel

}  // namespace

ConversationOptions::ConversationOptions(Parts parts, Hooks hooks, float transcriptY)
    : parts_(std::move(parts)), hooks_(std::move(hooks)), transcriptY_(transcriptY) {}

void ConversationOptions::show() {
    parts_.panel.clearTexts();
    const auto slots = parts_.conversation.options();
    parts_.panel.showButtons(!parts_.conversation.isClosingStage() &&
                             !parts_.conversation.isFinished());
    // A script line that is missing or has no text still sets its button, to an empty string.
    for (const auto& slot : slots) {
        auto line = parts_.game.content().scriptLine(parts_.key, slot.line);
        parts_.panel.setOptionText(slot.button,
                                   line && !line->empty() ? line->front() : std::string());
    }
    // This has to follow showButtons(): in the closing stage that call hides the buttons, and
    // button 2 alone is then brought back to carry the line.
    if (!parts_.conversation.isRegularStage()) {
        parts_.panel.showButton(2, true);
        parts_.panel.showSecondBack(false);
        return;
    }
    placeTip();
}

void ConversationOptions::placeTip() {
    if (parts_.charId != 1) return;
    const bool great = parts_.conversation.tipIsGreat();
    const int button = great ? parts_.conversation.bestButton() : parts_.conversation.worstButton();
    // Button 0 means the rules name no button for the tip, so nothing is placed.
    if (button != 0) parts_.panel.placeTip(button, great);
}

void ConversationOptions::applyRemoveHide() {
    if (!parts_.conversation.removeFlag() || !parts_.conversation.isRegularStage()) return;
    const int hidden = parts_.conversation.removeId();
    parts_.panel.showButton(hidden, false);
}

void ConversationOptions::open() {
    if (open_ || hooks_.locked()) return;
    if (parts_.conversation.outOfSms()) {
        parts_.panel.showCover("1");
        parts_.conversation.blockRemoveForVisit();
    }
    if (!parts_.conversation.removeFlag()) parts_.panel.showRemoveMarker(true);
    open_ = true;
    parts_.panel.slideOpen();
    // In the first stage the transcript stays where it is. Later it rises by the panel's slide:
    // resting at 160 with a slide of 300, it goes to 460.
    if (parts_.conversation.stageStart() > 1) {
        parts_.transcript.stopAllActions();
        parts_.transcript.runAction(
            MoveTo::create(kSlideSeconds, {0, transcriptY_ + parts_.panel.slideDistance()}));
    }
    hooks_.opened();
}

// The marker is hidden before the open_ test, so it also goes when the panel is already closed.
void ConversationOptions::close() {
    parts_.panel.showRemoveMarker(false);
    if (!open_) return;
    open_ = false;
    parts_.panel.slideClosed();
    // A quick open and close would leave two moves pulling at the transcript, so the old one is
    // stopped first. The target is absolute, which brings it back to rest from any height.
    parts_.transcript.stopAllActions();
    parts_.transcript.runAction(MoveTo::create(kSlideSeconds, {0, transcriptY_}));
}

void ConversationOptions::toggle() {
    if (open_) {
        close();
    } else {
        open();
    }
}

void ConversationOptions::closeOnTouchOutside(Node& host, int z) {
    auto watcher = Node::create();
    watcher->setContentSize(host.getContentSize());
    auto listener = std::make_shared<TouchListener>();
    listener->swallow = false;
    // The touch is followed only if the panel was open when it began, so the tap that opens the
    // panel cannot close it again on release. The listener holds a bare this, so this object must
    // outlive the host's touches.
    listener->onBegan = [this](const Touch&) { return open_; };
    listener->onEnded = [this](const Touch& t) {
        Rect area = parts_.panel.getWorldBoundingBox();
        if (open_ && !area.contains(t.location)) close();
    };
    watcher->addTouchListener(listener);
    host.addChild(watcher, z);
}

}  // namespace hl
