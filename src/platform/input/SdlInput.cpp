/*
 * Turns an SDL event into at most one engine message, appended to the caller's list, and opens the
 * accelerometers whose samples arrive as such events. Mouse and finger events end in the same
 * touch messages, told apart by their touch id. The window size passed in matters only to fingers,
 * whose positions SDL gives as fractions of the window. Nothing is remembered between events, so
 * the list keeps the order in which they are translated.
 */
#include "platform/input/SdlInput.h"

namespace hl {
namespace {

InputEvent touch(InputEvent::Type type, std::int64_t id, float x, float y) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.x = x;
    e.y = y;
    return e;
}

// Null for a key the engine has no name for, which makes the caller send no message; typed
// characters come through SDL_TEXTINPUT instead.
const char* keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_AC_BACK:
            return "back";
        default:
            return nullptr;
    }
}

}  // namespace

void translateSdlEvent(const SDL_Event& ev, int windowWidth, int windowHeight,
                       std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    switch (ev.type) {
        case SDL_QUIT:
            // A default InputEvent already has the type Quit.
            out.push_back(InputEvent{});
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL_TOUCH_MOUSEID marks mouse events made from a finger. Without this test that
            // finger would also press as touch 0.
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                out.push_back(touch(T::TouchBegan, 0, static_cast<float>(ev.button.x),
                                    static_cast<float>(ev.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // The state is a mask of the buttons held during the motion, so a mouse that moves
            // without the left button sends nothing.
            if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK)) {
                out.push_back(touch(T::TouchMoved, 0, static_cast<float>(ev.motion.x),
                                    static_cast<float>(ev.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
                out.push_back(touch(T::TouchEnded, 0, static_cast<float>(ev.button.x),
                                    static_cast<float>(ev.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            T type = ev.type == SDL_FINGERDOWN ? T::TouchBegan
                     : ev.type == SDL_FINGERUP ? T::TouchEnded
                                               : T::TouchMoved;
            // The shift by one keeps 0 for the mouse: SDL's finger 0 becomes touch 1. An x of 0.5
            // in a window 1280 wide becomes 640.
            out.push_back(touch(type, static_cast<std::int64_t>(ev.tfinger.fingerId) + 1,
                                ev.tfinger.x * static_cast<float>(windowWidth),
                                ev.tfinger.y * static_cast<float>(windowHeight)));
            break;
        }
        case SDL_KEYDOWN:
            if (const char* name = keyName(ev.key.keysym.sym)) {
                InputEvent e;
                e.type = T::KeyDown;
                e.key = name;
                out.push_back(e);
            }
            break;
        case SDL_TEXTINPUT: {
            InputEvent e;
            e.type = T::TextInput;
            e.text = ev.text.text;
            out.push_back(e);
            break;
        }
        case SDL_TEXTEDITING: {
            InputEvent e;
            e.type = T::TextEditing;
            e.text = ev.edit.text;
            e.cursor = ev.edit.start;
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT:
            // SDL sends this one for size changes made by the program as well as by the user or
            // system, unlike SDL_WINDOWEVENT_RESIZED.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                InputEvent e;
                e.type = T::Resized;
                e.width = ev.window.data1;
                e.height = ev.window.data2;
                out.push_back(e);
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                InputEvent e;
                e.type = T::Redraw;
                out.push_back(e);
            }
            break;
        case SDL_SENSORUPDATE: {
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(ev.sensor.which);
            // The lookup gives null for a sensor that is not open, and other kinds, such as a
            // gyroscope, have no message here.
            if (!sensor || SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) break;
            InputEvent e;
            e.type = T::Accelerometer;
            // SDL samples are in m/s², so 9.80665 becomes 1.0.
            e.ax = ev.sensor.data[0] / SDL_STANDARD_GRAVITY;
            e.ay = ev.sensor.data[1] / SDL_STANDARD_GRAVITY;
            e.az = ev.sensor.data[2] / SDL_STANDARD_GRAVITY;
            out.push_back(e);
            break;
        }
        default:
            break;
    }
}

int openAccelerometers() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return 0;
    int opened = 0;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // The type is asked by device index, before opening, so sensors of other kinds stay
        // closed. The handle need not be passed on, as translateSdlEvent finds the sensor by its
        // instance id.
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && SDL_SensorOpen(i)) ++opened;
    }
    return opened;
}

}  // namespace hl
