#pragma once

#include <map>
#include <string>

namespace hl::server {

// `keygen --key FILE`: makes a new update key, writes its secret half to FILE (owner-only, never
// over an existing file) and prints the public half, the game's setting "update_public_key".
int keygenCommand(const std::map<std::string, std::string>& flags);

// `sign --key FILE --from FOLDER --updates DIR --id ID --version X.Y.Z --local-path PATH
// [--channel A,B]`: packs FOLDER as the module's package, writes its signed version file and
// puts the module version in each channel's list (UpdateService.h has the folder's layout).
int signCommand(const std::map<std::string, std::string>& flags);

}  // namespace hl::server
