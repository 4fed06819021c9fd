#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace hl {

// The game's named colours (the visual guide's palette) as layout files name them: "rose",
// "blue", "pageBackground", "bodyText", ... (the table is in docs/formats/layout.md); nullopt for
// a name the palette does not have.
[[nodiscard]] std::optional<Color4B> paletteColor(const std::string& name);

}  // namespace hl
