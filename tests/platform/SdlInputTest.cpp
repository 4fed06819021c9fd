// The one translation of SDL events into the engine's input messages, as a table: each SDL event
// and what the engine receives from it (nothing for the events it ignores).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input/SdlInput.h"

namespace hl {
namespace {

using T = InputEvent::Type;
// The window size given to the translation. Finger positions are scaled by it: (0.5, 0.25) becomes
// x = 0.5 * 640 = 320 and y = 0.25 * 1136 = 284.
constexpr int kWidth = 640, kHeight = 1136;

// The event is zeroed first, as in the other builders, so fields not set here hold 0. A which of
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a finger; it must be dropped, or one
// tap would arrive as two touches.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// state is a mask of the buttons held during the motion, so it takes SDL_BUTTON_LMASK and not the
// button number SDL_BUTTON_LEFT used by mouseButton. A state of 0 is a hover.
SDL_Event mouseMotion(Uint32 state, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports fingers, whereas the mouse
// builders take pixels. The id comes out one higher, finger 4 as touch 5, which keeps touch 0 for
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// SDL keeps committed and composed text in different members of the event union, so the type
// decides which one is filled; start, the caret, is used for a composition only. Copying at most
// size - 1 bytes into the zeroed event leaves a terminating NUL even when the text is cut.
SDL_Event text(Uint32 type, const char* utf8, int start = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT) {
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    } else {
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        e.edit.start = start;
    }
    return e;
}

// The meaning of w and h depends on the event: a new size for SDL_WINDOWEVENT_SIZE_CHANGED, a
// position for SDL_WINDOWEVENT_MOVED.
SDL_Event window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// What one translated event should hold; fields that do not apply to its type are not compared.
struct Expected {
    // The designated initializers in the table must follow the order of these members, so moving
    // one can stop the table from compiling.
    T type;
    std::int64_t touchId = 0;
    float x = 0, y = 0;
    std::string key = {};
    std::string text = {};
    int cursor = 0;
    int width = 0, height = 0;
};

// An empty out means the event must produce no message at all; what names the row in failure
// messages.
struct Case {
    const char* what;
    SDL_Event event;
    std::vector<Expected> out;
};

TEST(SdlInput, EventsBecomeTheEnginesMessages) {
    const Case cases[] = {
        {"left button down is touch 0",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         {{.type = T::TouchBegan, .touchId = 0, .x = 10, .y = 20}}},
        {"left button up",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21),
         {{.type = T::TouchEnded, .touchId = 0, .x = 11, .y = 21}}},
        {"right button ignored", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20), {}},
        {"drag with the left button",
         mouseMotion(SDL_BUTTON_LMASK, 30, 40),
         {{.type = T::TouchMoved, .touchId = 0, .x = 30, .y = 40}}},
        {"hover without a button ignored", mouseMotion(0, 30, 40), {}},
        {"mouse made up from a finger ignored",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID),
         {}},
        {"mouse motion made up from a finger ignored",
         mouseMotion(SDL_BUTTON_LMASK, 30, 40, SDL_TOUCH_MOUSEID),
         {}},
        {"finger down at window pixels, touch id + 1",
         finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f),
         {{.type = T::TouchBegan, .touchId = 1, .x = 320, .y = 284}}},
        {"finger motion",
         finger(SDL_FINGERMOTION, 4, 0.f, 1.f),
         {{.type = T::TouchMoved, .touchId = 5, .x = 0, .y = 1136}}},
        {"finger up",
         finger(SDL_FINGERUP, 4, 1.f, 0.f),
         {{.type = T::TouchEnded, .touchId = 5, .x = 640, .y = 0}}},
        {"return", keyDown(SDLK_RETURN), {{.type = T::KeyDown, .key = "return"}}},
        {"keypad enter is return", keyDown(SDLK_KP_ENTER), {{.type = T::KeyDown, .key = "return"}}},
        {"backspace", keyDown(SDLK_BACKSPACE), {{.type = T::KeyDown, .key = "backspace"}}},
        {"escape", keyDown(SDLK_ESCAPE), {{.type = T::KeyDown, .key = "escape"}}},
        {"the phone's back key", keyDown(SDLK_AC_BACK), {{.type = T::KeyDown, .key = "back"}}},
        {"other keys ignored", keyDown(SDLK_a), {}},
        {"committed text", text(SDL_TEXTINPUT, "小明"), {{.type = T::TextInput, .text = "小明"}}},
        {"composition with its caret",
         text(SDL_TEXTEDITING, "xiao", 2),
         {{.type = T::TextEditing, .text = "xiao", .cursor = 2}}},
        {"resize",
         window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 568),
         {{.type = T::Resized, .width = 320, .height = 568}}},
        {"exposed window redraws", window(SDL_WINDOWEVENT_EXPOSED), {{.type = T::Redraw}}},
        {"other window events ignored", window(SDL_WINDOWEVENT_MOVED, 5, 5), {}},
        {"quit", quit(), {{.type = T::Quit}}},
    };
    for (const Case& c : cases) {
        // A fresh vector for each row, so messages from an earlier event cannot count towards this
        // one.
        std::vector<InputEvent> out;
        translateSdlEvent(c.event, kWidth, kHeight, out);
        // An ASSERT, because the loop below indexes c.out by the positions of out and would run
        // past its end if the sizes differed.
        ASSERT_EQ(out.size(), c.out.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const InputEvent& got = out[i];
            const Expected& want = c.out[i];
            EXPECT_EQ(got.type, want.type) << c.what;
            // Chosen by the expected type, so a row that gets the wrong type also has its own
            // fields compared, and the failure shows both.
            switch (want.type) {
                case T::TouchBegan:
                case T::TouchMoved:
                case T::TouchEnded:
                    EXPECT_EQ(got.touchId, want.touchId) << c.what;
                    EXPECT_FLOAT_EQ(got.x, want.x) << c.what;
                    EXPECT_FLOAT_EQ(got.y, want.y) << c.what;
                    break;
                case T::KeyDown:
                    EXPECT_EQ(got.key, want.key) << c.what;
                    break;
                case T::TextInput:
                // Shares the cursor comparison with TextInput, whose row leaves cursor at its
                // default, so committed text must report 0 there.
                case T::TextEditing:
                    EXPECT_EQ(got.text, want.text) << c.what;
                    EXPECT_EQ(got.cursor, want.cursor) << c.what;
                    break;
                case T::Resized:
                    EXPECT_EQ(got.width, want.width) << c.what;
                    EXPECT_EQ(got.height, want.height) << c.what;
                    break;
                // Redraw and Quit carry no fields to compare; their type is the whole message.
                default:
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace hl
