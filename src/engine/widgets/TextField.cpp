/*
 * Keeps the committed text and the IME's composition apart and shows both through one label, while
 * draw() adds the background and caret. Changes to the text, colours, font or size end in
 * refresh(), which rebuilds the label's string, colour and offset. Focus runs through the
 * director: attachWithIME() registers the field, and focusLost() undoes that state when the focus
 * goes, including when detachWithIME() asks for it.
 */
#include "engine/widgets/TextField.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Director.h"
#include "engine/text/UnicodeText.h"

namespace hl {
namespace {

constexpr double kCaretBlink = 0.5;

// Working byte by byte is sound for UTF-8, where the bytes of a multi-byte character are all 0x80
// or above and cannot equal a line break.
std::string withoutLineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '\n' && c != '\r') out.push_back(c);
    }
    return out;
}

}  // namespace

TextField::TextField() : label_(Label::create("", 24)) {
    setTouchEnabled(true);
    label_->setName("text");
    label_->setAnchorPoint({0, 0.5f});
    addChild(label_, 1);
    setClippingEnabled(true);
    // This fills the widget's single click slot: another click listener, onTap() included,
    // replaces it, and a tap then no longer takes the focus.
    addClickEventListener([this](Widget*) { attachWithIME(); });
}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(const std::string& placeholder, float fontSize,
                                             Size size) {
    auto f = std::make_shared<TextField>();
    f->placeholder_ = placeholder;
    f->label_->setFontSize(fontSize);
    f->setContentSize(size);
    return f;
}

void TextField::setString(const std::string& text) {
    text_ = withoutLineBreaks(text);
    if (maxLengthOn_ && maxLength_ > 0) text_ = graphemePrefix(text_, maxLength_);
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setPlaceHolderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::setMaxLength(std::size_t length) {
    maxLength_ = length;
    maxLengthOn_ = length > 0;
    // Runs the current text through setString() again, so one longer than the new limit is cut at
    // once.
    if (maxLengthOn_) setString(text_);
}

void TextField::setBackgroundImage(const std::string& reference, bool scale9, Rect insets) {
    background_ = resolvePicture(reference);
    look_.scale9 = scale9;
    look_.capInsets = insets;
    markDirty();
}

void TextField::setContentSize(Size size) {
    Widget::setContentSize(size);
    refresh();
}

void TextField::attachWithIME() {
    if (attached_) return;
    Director* d = director();
    if (!d) return;
    attached_ = true;
    d->setTextFocus(this);
    caretOn_ = true;
    caretTimer_ = schedule(
        [this](double) {
            caretOn_ = !caretOn_;
            markDirty();
        },
        kCaretBlink);
    refresh();
    emit(EventType::Began);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    // attached_ is left for focusLost() to clear; clearing it here would make that call return
    // early and skip the clean-up and the Ended event.
    if (Director* d = director(); d && d->textFocus() == this) {
        d->setTextFocus(nullptr);  // calls focusLost()
    } else {
        focusLost();
    }
}

void TextField::focusLost() {
    if (!attached_) return;
    attached_ = false;
    // An unfinished composition is dropped, not added to the text.
    composition_.clear();
    if (caretTimer_) unschedule(caretTimer_);
    caretTimer_ = 0;
    caretOn_ = false;
    refresh();
    emit(EventType::Ended);
}

void TextField::onExit() {
    // The director drops the focus of a field that leaves the scene; the field forgets it too.
    attached_ = false;
    caretTimer_ = 0;
    composition_.clear();
    Widget::onExit();
}

void TextField::insertText(const std::string& utf8) {
    std::string add = withoutLineBreaks(utf8);
    composition_.clear();
    if (maxLengthOn_ && maxLength_ > 0) {
        // Counted in user-perceived characters: an emoji sequence is never cut in two.
        const std::string joined = graphemePrefix(text_ + add, maxLength_);
        add = joined.size() > text_.size() ? joined.substr(text_.size()) : std::string();
    }
    if (add.empty()) {
        // Still needed when nothing is added, to take the cleared composition off the label.
        refresh();
        return;
    }
    text_ += add;
    refresh();
    emit(EventType::InsertText);
}

void TextField::setComposition(const std::string& utf8, int cursor) {
    (void)cursor;
    // The maximum length is not applied here, so a composition may show past it until insertText()
    // trims what is committed.
    composition_ = withoutLineBreaks(utf8);
    refresh();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    utf8PopBack(text_);
    refresh();
    emit(EventType::DeleteBackward);
}

void TextField::submit() {
    // Return goes out before the focus is given up, so the listener hears Return first and Ended
    // after it.
    emit(EventType::Return);
    detachWithIME();
}

void TextField::emit(EventType type) {
    if (eventFn_) eventFn_(this, type);
}

void TextField::refresh() {
    bool empty = text_.empty() && composition_.empty();
    label_->setString(empty ? placeholder_ : text_ + composition_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    Size size = getContentSize();
    // For a field 300 wide with padding 10 the room is 280. A text 350 wide starts at 10 - 70 =
    // -60 and so ends at 290, the right padding edge; clipping hides the rest. A long placeholder
    // is not shifted and shows its start.
    float room = size.width - 2 * padding_;
    float w = label_->getContentSize().width;
    // A long text keeps its end (where typing happens) in view.
    float x = padding_ - (w > room && !empty ? w - room : 0);
    label_->setPosition(x, size.height / 2);
    markDirty();
}

void TextField::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Size size = getContentSize();
    Color4B c = colorOf(state);
    if (background_)
        drawPicture(list, world, *background_, {0, 0, size.width, size.height}, c, look_);
    if (attached_ && caretOn_) {
        bool empty = text_.empty() && composition_.empty();
        // In an empty field the caret stands at the left padding, not after the placeholder.
        float x = empty ? padding_ : label_->getPositionX() + label_->getContentSize().width;
        float h = label_->getFontSize() * 1.1f;
        Color4B caret = textColor_;
        // Scales the caret's alpha by the node's, so it fades with the field: 255 at a node alpha
        // of 128 gives 128.
        caret.a = static_cast<std::uint8_t>(caret.a * c.a / 255);
        drawSolidRect(list, world, {x + 1, (size.height - h) / 2, 2, h}, caret);
    }
}

}  // namespace hl
