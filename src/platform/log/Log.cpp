#include "platform/log/Log.h"

#include <cstdio>
#include <string>

namespace hl {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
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
    std::fflush(stdout);
}

void logLine(std::string_view module, std::string_view operation, std::string_view text) {
    std::string line;
    line.reserve(module.size() + operation.size() + text.size() + 5);
    line += '[';
    line += module;
    line += ':';
    line += operation;
    line += "]: ";
    line += text;
    logRaw(line);
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace hl
