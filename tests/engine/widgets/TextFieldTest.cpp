// The single-line field as the player types into it: focus on tap, IME text and composition,
// the length limit in characters, backspace, return.
#include <gtest/gtest.h>

#include "engine/widgets/TextField.h"
#include "platform/input/InputEvent.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;
using E = TextField::EventType;

// Input goes in through the director, as it does from the platform, so the focus rules are tested
// along with the field.
struct FieldFixture {
    std::vector<E> events;  // outlives the engine, whose teardown ends the focus
    EngineTestBed bed;
    std::shared_ptr<TextField> field = TextField::create("昵称", 24, {300, 50});
    FieldFixture() {
        auto scene = bed.showEmpty();
        field->setPosition(320, 500);
        field->addEventListener([this](TextField*, E e) { events.push_back(e); });
        scene->addChild(field);
    }
    void send(InputEvent::Type type, const std::string& text = "", const std::string& key = "") {
        InputEvent e;
        e.type = type;
        e.text = text;
        e.key = key;
        bed.director().handleInput(e);
    }
    void type(const std::string& text) { send(InputEvent::Type::TextInput, text); }
    void key(const std::string& k) { send(InputEvent::Type::KeyDown, "", k); }
    // Reads what the label draws, which differs from getString() while the placeholder or an
    // unfinished composition is showing.
    [[nodiscard]] std::string shown() const {
        return field->findByName<Label>("text")->getString();
    }
};

TEST(TextField, TapTakesTheFocusAndTypedTextArrives) {
    FieldFixture f;
    // Sent before any tap, so with nothing focused the text must be lost and not kept for later.
    f.type("丢失");
    EXPECT_EQ(f.field->getString(), "") << "no focus, no text";
    EXPECT_EQ(f.shown(), "昵称") << "placeholder while empty";
    f.bed.tap(320, 500);
    EXPECT_TRUE(f.field->isAttached());
    EXPECT_EQ(f.bed.director().textFocus(), f.field.get());
    f.type("小雨");
    // Only the line break is dropped. The "!" still arrives, so this counts as the second
    // InsertText.
    f.type("\n!");
    EXPECT_EQ(f.field->getString(), "小雨!") << "line breaks are dropped";
    EXPECT_EQ(f.field->text(), "小雨!");
    EXPECT_EQ(f.events, (std::vector{E::Began, E::InsertText, E::InsertText}));
}

// The limit counts characters, not bytes: "你好ab" is four characters but eight bytes in UTF-8. Of
// "abc" only the first two fit.
TEST(TextField, KeepsToItsLengthInCharactersAndBackspaceRemovesOneCharacter) {
    FieldFixture f;
    f.field->setMaxLength(4);
    f.field->attachWithIME();
    f.type("你好");
    f.type("abc");
    EXPECT_EQ(f.field->getString(), "你好ab");
    f.type("再");
    EXPECT_EQ(f.field->getString(), "你好ab");
    f.key("backspace");
    f.key("backspace");
    // The third backspace removes 好, three bytes in one step; cutting a single byte would leave
    // broken text.
    f.key("backspace");
    EXPECT_EQ(f.field->getString(), "你");
    // Text set by code is cut to the same limit, six characters down to four.
    f.field->setString("一二三四五六");
    EXPECT_EQ(f.field->getString(), "一二三四");
}

TEST(TextField, ShowsTheCompositionUntilItIsCommitted) {
    FieldFixture f;
    f.field->attachWithIME();
    f.type("我");
    // The composition is drawn after the committed text but is not yet part of the string.
    f.send(InputEvent::Type::TextEditing, "ai");
    EXPECT_EQ(f.shown(), "我ai");
    EXPECT_EQ(f.field->getString(), "我");
    // The commit replaces the composition, so the label reads 我爱 and not 我ai爱.
    f.type("爱");
    EXPECT_EQ(f.shown(), "我爱");
}

TEST(TextField, ReturnReportsAndGivesUpTheFocus) {
    FieldFixture f;
    f.bed.tap(320, 500);
    f.type("好");
    f.key("return");
    EXPECT_FALSE(f.field->isAttached());
    EXPECT_EQ(f.bed.director().textFocus(), nullptr);
    // Return is reported before Ended, so a listener hears of the confirmation before the focus
    // goes.
    EXPECT_EQ(f.events, (std::vector{E::Began, E::InsertText, E::Return, E::Ended}));
    f.type("不");
    EXPECT_EQ(f.field->getString(), "好");

    // A field that leaves the scene lets go of the focus.
    f.bed.tap(320, 500);
    // The fixture still holds the field, so it is leaving the scene, not being destroyed, that
    // clears the focus.
    f.field->removeFromParent();
    EXPECT_EQ(f.bed.director().textFocus(), nullptr);
}

}  // namespace
}  // namespace hl
