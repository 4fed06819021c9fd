// Reading the start's pictures (the background and the loading scene's 53) from the packaged
// tree: from the build's packed copies, and decoded from the PNG files themselves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/image/PackedImage.h"

namespace hl {
namespace {

// Gives 54 paths: the background, 8 sheets, 6 interface and animation pictures and 39 emoji. Both
// benchmarks take this list and build it before their timed loop, so their times compare the same
// pictures. HEARTLINE_BINARY_DIR must be a string literal, as it is joined to "/res/" at compile
// time.
std::vector<std::string> startPictures() {
    const std::string res = HEARTLINE_BINARY_DIR "/res/";
    std::vector<std::string> out{res + "ui/bg_login.png"};
    for (const char* sheet :
         {"ui2", "ui3", "gifts", "gold", "other", "jingpin", "ui_girl", "ui_boy"})
        out.push_back(res + "img/" + sheet + ".png");
    for (const char* p :
         {"ui/bad.png", "ui/great.png", "Ani/moodAni/skeleton.png", "Ani/singleAni/skeleton.png",
          "Ani/failedAni/skeleton.png", "Ani/soundAni/skeleton.png"})
        out.push_back(res + p);
    for (const char* code :
         {"bh", "dh", "dx", "em", "fd", "gd", "wy", "hp", "jk", "jx", "jy", "ka", "kk",
          "kl", "kn", "lh", "nl", "nn", "ok", "qq", "qt", "qw", "sf", "sj", "sq", "ss",
          "tp", "uh", "wn", "xd", "xg", "xs", "xy", "yc", "yk", "zt", "hx", "kx", "sb"})
        out.push_back(res + "emoji/" + code + ".png");
    return out;
}

void BM_StartPicturesFromPackedCopies(benchmark::State& state) {
    const auto files = startPictures();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& f : files) {
            // The packed copy lies beside the PNG with the suffix added to the whole name, as in
            // bg_login.png.rgbz.
            auto img = readPackedImage(f + ".rgbz");
            // A picture that cannot be read adds 0, so the error below is raised only when none of
            // them gave any pixels.
            bytes += img ? img->pixels.size() : 0;
        }
        if (bytes == 0) state.SkipWithError("no packed copies: build the art first");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_StartPicturesFromPackedCopies)->Unit(benchmark::kMillisecond);

void BM_StartPicturesDecodedFromPng(benchmark::State& state) {
    const auto files = startPictures();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& f : files) {
            auto img = decodeImageFile(f);
            bytes += img ? img->pixels.size() : 0;
        }
        // Using the total keeps the compiler from dropping the reads as unused work.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_StartPicturesDecodedFromPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl

// This supplies main, so the file cannot be linked into one program with FrameBench.cpp, which
// defines its own.
BENCHMARK_MAIN();
