#pragma once

#include <ostream>
#include <string>

#include "app/items/ContentTables.h"

namespace hl::content {

// Writes one character's profile and script as a readable transcript for review: the profile
// fields, timings and posts, then stage by stage the three options with their scores and the
// character's answer, and both endings. False (nothing written) when `key` has no row or script.
bool showCharacter(const ContentTables& tables, const std::string& key, std::ostream& out);

}  // namespace hl::content
