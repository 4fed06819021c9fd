/*
 * Builds tagged console lines, shortens long texts, and passes the result to the installed sink,
 * or to stdout when there is none.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <string>

namespace hl {
namespace {

LogSink& currentSink() {
    // Made on first use, so logging also works while other static objects are being constructed.
    static LogSink sink;
    return sink;
}

// A console line carries at most this many bytes of its text; the rest is counted, not printed.
constexpr std::size_t kMaxTextBytes = 512;

std::string_view cutText(std::string_view text) {
    if (text.size() <= kMaxTextBytes) return text;
    std::size_t end = kMaxTextBytes;
    // Looks at the first byte left out: if a three-byte character starts at 511, byte 512
    // continues it, so the cut moves back to 511.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // never split a UTF-8 character
    return text.substr(0, end);
}

}  // namespace

void logRaw(std::string_view line) {
    std::string text(line);
    if (auto& sink = currentSink()) {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so it is not lost in the buffer if the process dies.
    std::fflush(stdout);
}

void logLine(std::string_view module, std::string_view operation, std::string_view text) {
    std::string line;
    // The 5 is for the brackets, two colons and the space.
    line.reserve(module.size() + operation.size() + text.size() + 5);
    line += '[';
    line += module;
    line += ':';
    line += operation;
    line += "]: ";
    std::string_view shown = cutText(text);
    line += shown;
    if (shown.size() < text.size()) {
        line += "…(共 " + std::to_string(text.size()) + " 字节)";
    }
    logRaw(line);
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace hl
