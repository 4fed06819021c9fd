// Replays every kept fuzz input through its target: the seed corpora (small real inputs) and
// the inputs the fuzzers once crashed on. Runs in the ordinary test builds, so the debug and
// sanitizer suites check them without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/FuzzRegistry.h"

namespace hl::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kInputs = fs::path(HEARTLINE_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> targetNames() {
    std::vector<std::string> names;
    for (const auto& [name, body] : targets())
        names.push_back(name);
    return names;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, KeptInputsRunClean) {
    const std::string& name = GetParam();
    Body body = targets().at(name);
    const auto corpus = filesIn(kInputs / "corpus" / name);
    EXPECT_FALSE(corpus.empty()) << "no seed inputs for " << name;
    for (const auto& dir : {kInputs / "corpus" / name, kInputs / "regressions" / name}) {
        for (const auto& file : filesIn(dir)) {
            SCOPED_TRACE(file.string());
            body(bytesOf(file));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

TEST(FuzzReplay, EveryInputFolderHasItsTarget) {
    for (const char* kind : {"corpus", "regressions"}) {
        if (!fs::is_directory(kInputs / kind)) continue;
        for (const auto& e : fs::directory_iterator(kInputs / kind))
            EXPECT_TRUE(targets().count(e.path().filename().string()))
                << kind << "/" << e.path().filename().string() << " has no fuzz target";
    }
}

}  // namespace
}  // namespace hl::fuzz
