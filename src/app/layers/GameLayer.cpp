/*
 * Lays the conversation out as list items 640 units wide, placed in fixed coordinates that count
 * down from each item's top. build() replays the saved line numbers and times through the same two
 * bubble makers that the live add methods use, so old and new bubbles share one look. Bubbles must
 * be made in the order they are shown, because the time under one is compared with the time of the
 * one made before it. A line whose text is the voice marker becomes a playable button instead of a
 * speech bubble, and its wave and dot are kept for the tap handler.
 */
#include "app/layers/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "app/items/ContentSource.h"
#include "app/items/ContentTables.h"
#include "app/items/RichLabel.h"
#include "app/layers/GameEffects.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Shapes.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

constexpr float kSpacer = 120;
constexpr float kTextWidth = 320;
constexpr float kFontSize = 26;
const Color4B kTimeColor = palette("timeText");
constexpr float kAvatarSide = 80;
constexpr std::uint8_t kTranscriptVeil = 20;  // black over the conversation grey
constexpr const char* kAvatarCutoutFrame = "hl_transcript_avatar_cutout.png";
constexpr int kAvatarCutoutSize = 84;

// The transcript's background (the conversation grey under its black veil) round a hole
// with a 2-unit white ring, over the square icon.
Image transcriptAvatarCutout() {
    // The veil colour is mixed in here by hand because the cutout is opaque and lies over the
    // avatar. Black at alpha 20 leaves 235/255 of each channel, so 200 becomes 184. The result
    // must match the background build() lays, or the avatar's corners would show as a square
    // patch.
    const Color4B bg = palette("conversationBackground");
    const auto veiled = [](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c * (255 - kTranscriptVeil) / 255.0));
    };
    // The image is 84 pixels wide but drawn 80 units wide, so the ring is made 2 * 84 / 80 = 2.1
    // pixels thick to come out at 2 units.
    return roundCutoutImage(kAvatarCutoutSize, 39.f, 2.f * kAvatarCutoutSize / kAvatarSide,
                            {veiled(bg.r), veiled(bg.g), veiled(bg.b)}, Color3B::white());
}
constexpr const char* kVoiceMarker = "sound";

std::shared_ptr<Label> timeLabel(const std::string& time) {
    auto label = Label::create(time, 18);
    label->setTextColor(kTimeColor);
    return label;
}

// A picture scaled so its longer side is `side` (pictures of any size fit the avatar slot).
void fitTo(Node& node, float side) {
    Size s = node.getContentSize();
    float longer = std::max(s.width, s.height);
    // A node without a size keeps its scale, which avoids a division by zero. A picture of 160 by
    // 120 with side 80 gets scale 0.5 and shows as 80 by 60.
    if (longer > 0) node.setScale(side / longer);
}

}  // namespace

GameLayer::GameLayer(Deps deps, std::string sex, int charId, Size view)
    : deps_(deps), sex_(std::move(sex)), charId_(charId), view_(view) {}

// Use this instead of the constructor: list_ is null until build() has run, and the other methods
// use it unchecked.
std::shared_ptr<GameLayer> GameLayer::create(Deps deps, const std::string& sex, int charId,
                                             Size view) {
    auto layer = std::make_shared<GameLayer>(deps, sex, charId, view);
    layer->build();
    return layer;
}

int GameLayer::lineCount(const std::string& text) {
    // The placeholder is one character of three UTF-8 bytes, the same as a Chinese character, so a
    // line holds 12 of those or 36 ASCII letters. The division rounds up: 36 bytes give 1 line, 37
    // give 2. Empty text still counts as 1, since the bubble's height is worked out from lines -
    // 1.
    const std::size_t bytes = replaceEmoji(text, "\xE2\x96\xA1").size();
    return std::max(1, static_cast<int>((bytes + 35) / 36));
}

std::string GameLayer::lineText(int line) const {
    // The script is keyed by the sex followed directly by the character's number. A line that is
    // not found gives an empty string, which still makes a one-line bubble.
    auto l = deps_.content.scriptLine(sex_ + std::to_string(charId_), line);
    return l && !l->empty() ? l->front() : std::string();
}

std::string GameLayer::now() const {
    return Clock::formatLocal(deps_.clock.nowSeconds(), "%H:%M");
}

void GameLayer::build() {
    setContentSize(view_);
    auto background = LayerColor::create({0, 0, 0, kTranscriptVeil}, view_.width, view_.height);
    addChild(background, -1);
    // Must come before the bubbles are made, as makeSpeech() sizes them with this height. Without
    // an engine or fonts the default of 36 stays.
    if (Engine* engine = deps_.engine; engine && engine->fonts().available()) {
        fontLineHeight_ = engine->fonts().lineHeight(static_cast<int>(kFontSize));
    }
    list_ = ListView::create(view_, ScrollView::Direction::Vertical);
    list_->setName("transcriptList");
    addChild(list_);
    // The spacer goes in first because every bubble is inserted before the last item, so there has
    // to be one already.
    auto spacer = Node::create();
    spacer->setContentSize({view_.width, kSpacer});
    spacer->setName("spacer");
    list_->pushBackCustomItem(spacer);

    // Two parallel lists: entry i of the times belongs to entry i of the process.
    auto [process, times] = deps_.save.getProcessByNPC(sex_, charId_);
    const auto lines = hash_list::split(process);
    const auto stamps = hash_list::split(times);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text = lineText(std::atoi(lines[i].c_str()));
        // A times list shorter than the process list gives the remaining bubbles an empty time.
        const std::string stamp = i < stamps.size() ? stamps[i] : std::string();
        // Entries alternate: the character's lines at odd positions (1-based), the player's at
        // even.
        list_->insertBeforeLastItem(i % 2 == 0 ? makeCharacterBubble(text, stamp)
                                               : makePlayerBubble(text, stamp));
    }
    list_->jumpToBottom();
}

// As chat apps do, a minute of talk shows its time once: under its first bubble.
void GameLayer::groupStamp(Node& stamp, const std::string& time) {
    // Only the label is hidden; the item keeps its height. Times of 10:01, 10:01 and 10:02 show
    // the first and the third. An empty time also replaces lastStamp_, so the next bubble with a
    // time shows it.
    if (!time.empty() && time == lastStamp_) stamp.setVisible(false);
    lastStamp_ = time;
}

int GameLayer::bubbleCount() const {
    // The spacer is an item too and is taken off here.
    return static_cast<int>(list_->getItemCount()) - 1;
}

float GameLayer::contentHeight() const {
    return list_->contentLength();
}

// The inner container's y runs from (view height - inner height), its top showing, to 0.
float GameLayer::scrollOffset() const {
    // With a view of 800 and an inner height of 2000, top is -1200: a y of -1200 gives offset 0,
    // and a y of 0 gives 1200, the end.
    const float top = view_.height - list_->getInnerContainerSize().height;
    return list_->getInnerContainerPosition().y - top;
}

bool GameLayer::atEnd() const {
    // Half a unit of tolerance keeps a small remainder in the float position from counting as
    // scrolled away.
    return std::abs(list_->getInnerContainerPosition().y) < 0.5f;
}

void GameLayer::append(std::shared_ptr<Node> item) {
    list_->insertBeforeLastItem(std::move(item));
    list_->scrollToBottom(kScrollSeconds);
}

void GameLayer::addMessageToLv1() {
    // The index is read from the save at the time of the call, so the caller has to store the new
    // stage before calling.
    addCharacterLine(static_cast<int>(deps_.save.getCurIndexByNPC(sex_, charId_)));
}

void GameLayer::addCharacterLine(int line) {
    append(makeCharacterBubble(lineText(line), now()));
}

void GameLayer::addMessageToLv2(const std::string& text) {
    append(makePlayerBubble(text, now()));
}

std::shared_ptr<Node> GameLayer::makeSpeech(const std::string& text, bool left, int lines) {
    const char* side = left ? "l" : "r";
    auto speech = Node::create();
    auto top = Sprite::create(std::string("#fukisashi_u_") + side + ".png");
    auto middle = Sprite::create(std::string("#fukisashi_m_") + side + ".png");
    auto bottom = Sprite::create(std::string("#fukisashi_d_") + side + ".png");
    // The fallback sizes keep the bubble's layout usable when a slice has no picture size.
    const float topH = top->getContentSize().height > 0 ? top->getContentSize().height : 32;
    const float bottomH =
        bottom->getContentSize().height > 0 ? bottom->getContentSize().height : 30;
    // With the fallback sizes and a line height of 36, three lines give a middle of 72 and a whole
    // bubble of 32 + 72 + 30 = 134.
    const float middleH = static_cast<float>(lines - 1) * fontLineHeight_;
    const float height = topH + middleH + bottomH;
    // Anchored at the top left, the slices can be stacked downwards from `height`, each starting
    // where the one above ends, and the middle one stretches down from its top edge.
    for (auto* slice : {top.get(), middle.get(), bottom.get()})
        slice->setAnchorPoint({0, 1});
    top->setPosition(0, height);
    middle->setPosition(0, height - topH);
    // The middle slice stretches to (lines - 1) line heights; one line needs only the caps.
    const float sliceH = middle->getContentSize().height > 0 ? middle->getContentSize().height : 26;
    middle->setScaleY(middleH / sliceH);
    middle->setVisible(lines > 1);
    bottom->setPosition(0, bottomH);
    speech->addChild(top);
    speech->addChild(middle);
    speech->addChild(bottom);
    const float width = top->getContentSize().width > 0 ? top->getContentSize().width : 372;
    speech->setContentSize({width, height});
    auto label = RichLabel::create(
        text, kTextWidth, left ? Color3B::black() : Color3B{kBodyText.r, kBodyText.g, kBodyText.b},
        kFontSize);
    label->setAnchorPoint({0, 1});
    // Centres the text vertically from its top edge: a label 100 tall in a bubble of 134 starts at
    // 117, leaving 17 above and below.
    label->setPosition(left ? 34.f : 18.f, height - (height - label->getContentSize().height) / 2);
    label->setName("bubbleText");
    speech->addChild(label);
    return speech;
}

std::shared_ptr<Node> GameLayer::makeCharacterBubble(const std::string& text,
                                                     const std::string& time) {
    // The marker is not displayed as text, so a voice item always has the height of one line.
    const int lines = text == kVoiceMarker ? 1 : lineCount(text);
    const float h = itemHeight(lines);
    auto item = Node::create();
    item->setName("bubble");
    item->setContentSize({640, h});
    auto avatar = Sprite::create(deps_.row ? deps_.row->icon : std::string());
    // An avatar without a picture still gets the slot's size, so fitTo() has something to scale
    // and the tap has an area.
    if (avatar->getContentSize().width <= 0) avatar->setContentSize({kAvatarSide, kAvatarSide});
    fitTo(*avatar, kAvatarSide);
    avatar->setPosition(60, h - 50);
    avatar->setName("charAvatar");
    // The callback is looked up when the tap happens, so it can be set after create() has already
    // built the bubbles.
    onTap(*avatar, [this] {
        if (onAvatarTap_) onAvatarTap_();
    });
    item->addChild(avatar);
    // The character's square icon reads round like the player's, with the same white ring.
    if (ensureFrame(kAvatarCutoutFrame, transcriptAvatarCutout)) {
        auto cutout = Sprite::create(std::string("#") + kAvatarCutoutFrame);
        cutout->setName("charAvatarRound");
        cutout->setScale(kAvatarSide / static_cast<float>(kAvatarCutoutSize));
        cutout->setPosition(avatar->getPosition());
        item->addChild(cutout);
    }
    // The bottom edge of whichever bubble is made, so the stamp sits 14 below it in both cases. A
    // voice button 68 tall in an item of 160 has its centre at 118 and its bottom at 84, which
    // puts the stamp at 70.
    float bottomOfContent = 0;
    if (text == kVoiceMarker) {
        auto voice = makeVoiceBubble(*item, h);
        bottomOfContent = voice->getPositionY() - voice->getContentSize().height / 2;
    } else {
        auto speech = makeSpeech(text, true, lines);
        speech->setPosition(110, h - 10 - speech->getContentSize().height);
        item->addChild(speech);
        bottomOfContent = speech->getPositionY();
    }
    auto stamp = timeLabel(time);
    stamp->setAnchorPoint({0, 0.5f});
    stamp->setPosition(126, bottomOfContent - 14);
    stamp->setName("timeText");
    item->addChild(stamp);
    groupStamp(*stamp, time);
    return item;
}

std::shared_ptr<Node> GameLayer::makeVoiceBubble(Node& item, float h) {
    auto button = Sprite::create("#sound_frame.png");
    if (button->getContentSize().width <= 0) button->setContentSize({200, 68});
    button->setPosition(212, h - 42);
    button->setName("voiceBtn");
    const Size size = button->getContentSize();
    constexpr float kWaveScale = 0.6f * 1.5f;
    constexpr float kWaveCentre = 32;  // the wave's figure stands on its origin, 64 units tall
    auto wave = AnimationNode::create("Ani/soundAni/", kWaveScale);
    wave->setName("voiceWave");
    // Moves the figure down by half its scaled height, 32 * 0.9 = 28.8, so its middle meets the
    // button's. In a button 68 tall it stands at 5.2.
    wave->setPosition(size.width * 0.3f, size.height / 2 - kWaveCentre * kWaveScale);
    wave->play("Static", true);
    button->addChild(wave);
    // In the row's sound pair, entry 1 is the duration shown here and entry 0 the clip that
    // onSoundBtnClick() plays.
    const std::string duration = deps_.row ? deps_.row->sound[1] : std::string();
    auto seconds = Label::create(duration + "\"", 20);
    seconds->setTextColor(kTimeColor);
    seconds->setName("voiceTime");
    seconds->setAnchorPoint({0, 0.5f});
    seconds->setPosition(size.width + 12, size.height / 2);
    button->addChild(seconds);
    // Once the opener has been heard, a rebuilt transcript has no dot and dot_ stays null, which
    // the tap handler allows for.
    if (!deps_.save.getIsHeard(sex_, charId_)) {
        auto dot = Sprite::create("#i_batch.png");
        dot->setName("voiceDot");
        dot->setPosition(size.width - 4, size.height - 4);
        button->addChild(dot);
        dot_ = dot;
    }
    onTap(*button, [this] { onSoundBtnClick(); });
    item.addChild(button);
    soundSk_ = wave;
    return button;
}

void GameLayer::onSoundBtnClick() {
    if (deps_.engine) {
        // Stopping the effects first makes a repeated tap restart the clip instead of layering it
        // over itself.
        deps_.engine->sound().stopAllEffects();
        if (deps_.row && !deps_.row->sound[0].empty())
            deps_.engine->sound().playEffect(deps_.row->sound[0]);
    }
    // The cast gives null when no voice bubble was built, so the tutorial's direct call needs no
    // check of its own.
    if (auto* wave = dynamic_cast<AnimationNode*>(soundSk_.get())) wave->play("Play", false);
    // Only the first play gets in here: it takes the dot away and saves the flag, even when there
    // is no engine to make a sound.
    if (!deps_.save.getIsHeard(sex_, charId_)) {
        if (dot_) dot_->removeFromParent();
        dot_.reset();
        deps_.save.setIsHeard(sex_, charId_, true);
    }
}

std::shared_ptr<Node> GameLayer::makePlayerBubble(const std::string& text,
                                                  const std::string& time) {
    const int lines = lineCount(text);
    const float h = itemHeight(lines);
    auto item = Node::create();
    item->setName("bubble");
    item->setContentSize({640, h});
    // Read for each bubble, so one made after the player changes the picture uses the new one
    // while those already in the list keep theirs.
    const long long picId = deps_.save.getIconId();
    auto avatar = Sprite::create("myicon/icon" + std::to_string(picId) + ".png");
    if (avatar->getContentSize().width <= 0) avatar->setContentSize({kAvatarSide, kAvatarSide});
    avatar->setScale(0.7f);
    avatar->setPosition(580, h - 50);
    avatar->setName("myAvatar");
    item->addChild(avatar);
    auto speech = makeSpeech(text, false, lines);
    const float w = speech->getContentSize().width;
    // Player bubbles line up by their right edge at 530: one 372 wide starts at 158.
    speech->setPosition(530 - w, h - 10 - speech->getContentSize().height);
    item->addChild(speech);
    auto stamp = timeLabel(time);
    // Right-aligned to end 16 inside the bubble's right edge, mirroring the character's stamp,
    // which starts 16 inside the left edge.
    stamp->setAnchorPoint({1, 0.5f});
    stamp->setPosition(514, speech->getPositionY() - 14);
    stamp->setName("timeText");
    item->addChild(stamp);
    groupStamp(*stamp, time);
    return item;
}

}  // namespace hl
