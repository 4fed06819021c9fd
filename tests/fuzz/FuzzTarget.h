#pragma once

// One fuzz target: a body that feeds one input to one parser of outside input. Built with
// HEARTLINE_LIBFUZZER the body is the libFuzzer entry point of its own executable; otherwise it
// registers itself with the replay test, which feeds it every kept input (tests/fuzz/corpus/
// <name>/ and tests/fuzz/regressions/<name>/). A body must never crash, hang or leak on any input;
// a broken input is refused by the parser with a console line, which the targets silence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hl::fuzz {

using Body = void (*)(std::string_view input);

// Registers a body under its target name (replay builds); returns true.
bool registerTarget(const char* name, Body body);

// Console lines of the parsers go nowhere while fuzzing (they would cost most of the time).
void silenceConsole();

// The input cut at NUL bytes into at most `parts` pieces (the last piece keeps the rest), for
// targets that take several texts at once.
std::vector<std::string> splitInput(std::string_view input, std::size_t parts);

// A fresh empty folder under the temporary directory, the same one for the whole run of a target.
const std::string& scratchDir(const char* target);

}  // namespace hl::fuzz

#ifdef HEARTLINE_LIBFUZZER
#define HL_FUZZ_ENTRY(name, body)                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        body(std::string_view(reinterpret_cast<const char*>(data), size));              \
        return 0;                                                                       \
    }
#else
#define HL_FUZZ_ENTRY(name, body) \
    [[maybe_unused]] static const bool name##Registered = ::hl::fuzz::registerTarget(#name, body);
#endif

// HL_FUZZ_TARGET(name) { ...body using `input`... }
#define HL_FUZZ_TARGET(name)                        \
    static void name##Body(std::string_view input); \
    HL_FUZZ_ENTRY(name, name##Body)                 \
    static void name##Body(std::string_view input)
