#pragma once

#include <SDL.h>

#include <vector>

#include "platform/input/InputEvent.h"

namespace hl {

// The one place where SDL events become the engine's input messages. The mouse is touch 0
// (with the left button down); fingers are touches 1 and up, at window pixels. Mouse events
// that SDL makes up from fingers are dropped so a finger is not seen twice.
void translateSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight,
                       std::vector<InputEvent>& out);

// Opens the device's accelerometers so that their samples arrive as SDL_SENSORUPDATE events
// (phones; a desktop usually has none). Returns how many were opened.
int openAccelerometers();

}  // namespace hl
