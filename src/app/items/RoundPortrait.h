#pragma once

namespace hl {

// The round look of a square character icon in a row or card: two frames laid over the icon, in
// the layout file, both drawn white at 168 pixels (0.5 for an 80-unit icon).
// "#hl_round_corners.png" covers everything outside the icon's circle and takes the colour of the
// background under it (the row turns grey, so do the corners); "#hl_round_ring.png" is the white
// ring round it, edged with a divider-grey hairline that shows it on a white row.
inline constexpr const char* kRoundCornersFrame = "hl_round_corners.png";
inline constexpr const char* kRoundRingFrame = "hl_round_ring.png";

// Registers both frames the first time a screen needs them.
void ensureRoundPortraitFrames();

}  // namespace hl
