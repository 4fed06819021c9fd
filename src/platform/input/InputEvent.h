#pragma once

#include <cstdint>
#include <string>

namespace hl {

// The engine's own input messages. The SDL backend turns SDL events into these in one place
// (platform/input/SdlInput.cpp); the headless driver makes them from script lines.
struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyDown,        // key: "return", "backspace", "escape", "back"
        TextInput,      // text: committed UTF-8 text
        TextEditing,    // text: the IME's composition; cursor: its caret
        Resized,        // width, height: the new window size in pixels
        Redraw,         // the window was exposed
        Accelerometer,  // ax, ay, az: one sample, in units of standard gravity
        Quit,
    };

    Type type = Type::Quit;
    std::int64_t touchId = 0;  // the mouse is touch 0
    float x = 0, y = 0;        // window pixels, y down
    std::string key;
    std::string text;
    int cursor = 0;
    int width = 0, height = 0;
    double ax = 0, ay = 0, az = 0;
};

}  // namespace hl
