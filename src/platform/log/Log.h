#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hl {

// Console lines of the game, always in the form "[Module:operation]: text". They stay on in
// release builds. Tests may install a sink to read what was printed. A text longer than 512 bytes
// is cut (on a character boundary) and followed by its whole byte count.
void logLine(std::string_view module, std::string_view operation, std::string_view text);

// Prints a line that is already formatted (kept for the few lines the game prints verbatim).
void logRaw(std::string_view line);

using LogSink = std::function<void(const std::string& line)>;

// Replaces where console lines go (stdout by default); returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace hl
