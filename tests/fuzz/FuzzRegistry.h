#pragma once

#include <map>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace hl::fuzz {

// Every registered target by name (replay builds).
std::map<std::string, Body>& targets();

}  // namespace hl::fuzz
