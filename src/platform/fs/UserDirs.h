#pragma once

#include <string>

namespace hl {

// The player's folder that the XDG variable `xdgVariable` names ("XDG_DATA_HOME"), else
// $HOME/`underHome` (".local/share"); empty when neither is set. A variable set to "" counts as
// not set, as the XDG rules say.
[[nodiscard]] std::string userDir(const char* xdgVariable, const char* underHome);

}  // namespace hl
