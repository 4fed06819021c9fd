#pragma once

namespace hl {

class Engine;

// Stand-in art, drawn in code, for the frames and fonts the engine's own screens (toast,
// gallery) need while the game's art is not there: the toast frame "i_frame2.png", the digit font
// "fonts/joyful_num.png" (29 x 37 cells from '0'), a button in its normal and pressed looks and a
// round avatar. Only what the resources do not already provide is added, so the real art wins.
void installPlaceholderArt(Engine& engine);

}  // namespace hl
