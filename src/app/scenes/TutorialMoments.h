#pragma once

#include <functional>

namespace hl {

class GameContext;
class GameScene;
class MainScene;
class Node;

// The moments at which a screen tells the tutorial what just happened. Each screen calls the
// tutorial at its own moments (MainScene::reachTutorial, GameScene::reachTutorial) and the
// tutorial's chain (app/scenes/TutorialChain.cpp) decides from the guide type whether a step
// shows; screens never look at guide numbers themselves.
enum class TutorialMoment {
    MainOpened,           // the main screen was entered
    AchievementClaimed,   // an achievement tier was claimed on the shop's free-rewards page
    CircleLaidOut,        // the friend circle has laid out all its posts
    CirclePostLiked,      // a post was liked in the friend circle
    ShakeOpened,          // the shake screen opened
    ShakeDetected,        // the shake screen detected a shake
    ShakeFound,           // the shake screen's find panel and re-shake button have grown
    ConversationOpened,   // the conversation screen was entered
    MoodEffectEnded,      // a mood effect reached the impression heart
    PanelOpened,          // the options panel opened
    OptionChosen,         // a reply option was chosen
    AnswerArrived,        // the awaited answer of the conversation arrived
    DetailCardOpened,     // a character's detail card entered the screen
    FriendProfileOpened,  // a friend profile with a liking degree record opened
    GiftBoxOpened,        // the gift box opened over a friend profile
    LikingChanged,        // a liking degree changed on the friend profile
    ProfileChatTapped,    // the chat button of a friend profile was released
};

// What the screen offers the tutorial at that moment: the screen that takes the overlay and the
// screen's own actions that the steps' taps perform. Fields a moment does not use stay empty.
struct TutorialSpot {
    Node* host = nullptr;  // where the overlay goes; the main screen or the conversation if empty
    int charId = 0;        // the character of the shake find or of the detail card
    // The desktop's shake button: it keeps its touches under the "shake your phone" step.
    Node* passThrough = nullptr;
    // The controls the steps point at, each where its screen has it (absent: the step's place in
    // the design): the first post's like button, the detail card's avatar, the profile's gift
    // button, the gift box's first gift and give button, the contacts row's liking degree.
    Node* likeButton = nullptr;
    Node* avatar = nullptr;
    Node* giftButton = nullptr;
    Node* firstGift = nullptr;
    Node* giveButton = nullptr;
    Node* likingDegree = nullptr;
    // The friend circle: likes the first post as its like button would.
    std::function<void()> likeFirstPost;
    // The friend profile: shows and removes the explanation frame of the liking degree, opens
    // the gift box, hides the profile (it removes itself 4 s later).
    std::function<void()> showLikingFrame, hideLikingFrame, openGiftBox, closeProfile;
    // The gift box: opens the pop-up of gift 1; gives one gift 1 as the give button would.
    std::function<void()> selectFirstGift, giveFirstGift;
};

}  // namespace hl
