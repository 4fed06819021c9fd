#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input/TouchDispatcher.h"
#include "engine/node/Label.h"
#include "engine/widgets/FrameDraw.h"
#include "engine/widgets/Widget.h"

namespace hl {

// A single-line text input. A tap gives it the director's text focus (the window's IME opens)
// and reports Began; typed text (SDL text input, or the script's `type`) is appended up to the
// maximum length in characters, line breaks dropped; the IME's composition shows after the text
// until it is committed; backspace removes the last character; the return key reports Return
// and gives the focus up. The text is a label child named "text" (the placeholder shows in its
// place while the field is empty); a long text scrolls so its end stays visible. An optional
// background picture is stretched (or nine-sliced) over the field's size.
class TextField : public Widget, public TextInputClient {
  public:
    enum class EventType {
        Began,       // the field took the focus ("attach with IME")
        Ended,       // the field lost the focus
        InsertText,  // text was added
        DeleteBackward,
        Return,  // the return key
    };

    TextField();
    ~TextField() override;
    static std::shared_ptr<TextField> create(const std::string& placeholder = "",
                                             float fontSize = 24, Size size = {300, 50});

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(Color4B color);
    void setFontSize(float size);
    // The text's colour and alpha.
    void setTextColor(Color4B color);
    [[nodiscard]] Color4B getTextColor() const { return textColor_; }
    // 0: no limit. Counted in user-perceived characters (grapheme clusters).
    void setMaxLength(std::size_t length);
    void setMaxLengthEnabled(bool on) { maxLengthOn_ = on; }
    [[nodiscard]] std::size_t getMaxLength() const { return maxLength_; }
    void setBackgroundImage(const std::string& reference, bool scale9 = false, Rect insets = {});
    void setContentSize(Size size) override;

    // Takes or gives up the text focus (what a tap does).
    void attachWithIME();
    void detachWithIME();
    [[nodiscard]] bool isAttached() const { return attached_; }

    using EventCallback = std::function<void(TextField*, EventType)>;
    void addEventListener(EventCallback fn) { eventFn_ = std::move(fn); }

    // TextInputClient
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8, int cursor) override;
    void deleteBackward() override;
    void submit() override;
    void focusLost() override;

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    void onExit() override;
    [[nodiscard]] const char* typeName() const override { return "TextField"; }
    [[nodiscard]] std::string text() const override { return text_; }

  private:
    void refresh();
    void emit(EventType type);

    std::string text_;
    std::string composition_;
    std::string placeholder_;
    Color4B textColor_{43, 43, 43, 255};
    Color4B placeholderColor_{154, 154, 154, 255};
    std::size_t maxLength_ = 0;
    bool maxLengthOn_ = false;
    bool attached_ = false;
    bool caretOn_ = false;
    TimerKey caretTimer_ = 0;
    float padding_ = 10;
    std::shared_ptr<Label> label_;
    SpriteFramePtr background_;
    FrameLook look_;
    EventCallback eventFn_;
};

}  // namespace hl
