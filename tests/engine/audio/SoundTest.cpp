// Sound never stops the game: missing files, broken files and a machine without audio.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/SoundPlayer.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

TEST(Sound, MissingAndBrokenFilesAreConsoleLinesAndNoSound) {
    test::EngineTestBed bed;
    auto device = createSdlAudioDevice();  // the dummy driver in tests
    // The file exists but holds no audio, so it fails later than the missing one, when its content
    // is read. Both give id 0, which the stop calls below must accept.
    std::ofstream(bed.resDir() + "/broken.mp3") << "not a sound";
    SoundPlayer player(bed.engine().files(), *device);
    EXPECT_EQ(player.playEffect("sound/none.mp3"), 0);
    EXPECT_EQ(player.playEffect("broken.mp3", true), 0);
    player.stopEffect(0);
    player.stopAllEffects();
    EXPECT_TRUE(bed.logged("sound/none.mp3"));
    EXPECT_TRUE(bed.logged("broken.mp3"));
}

TEST(Sound, PlaysAWavOnceOrLoopingAndStopsIt) {
    test::EngineTestBed bed;
    // 0.1 s of a 440 Hz tone, 8-bit mono.
    std::string path = bed.resDir() + "/tone.wav";
    {
        // The inner block closes the stream, so the whole file is written before the player opens
        // it.
        std::ofstream out(path, std::ios::binary);
        const std::uint32_t rate = 8000, n = 800;
        // Copies the host's byte order. WAV fields are little-endian, so the header is right on a
        // little-endian machine.
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        // The RIFF size counts what follows it: 36 header bytes plus 800 samples, 836.
        u32(36 + n);
        out << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate);
        u16(1);
        u16(8);
        out << "data";
        u32(n);
        // Unsigned 8-bit samples centre on 128, so this is a square wave between 88 and 168. It
        // flips every 9 samples, and 8000 / 18 is about 444 Hz.
        for (std::uint32_t i = 0; i < n; ++i)
            out.put(static_cast<char>(128 + ((i / 9) % 2 ? 40 : -40)));
    }
    auto device = createSdlAudioDevice();
    SoundPlayer player(bed.engine().files(), *device);
    if (device->muted()) GTEST_SKIP() << "no audio driver at all on this machine";
    int once = player.playEffect("tone.wav");
    int loop = player.playEffect("tone.wav", true);
    EXPECT_GT(once, 0);
    EXPECT_GT(loop, 0);
    EXPECT_NE(once, loop);
    player.stopEffect(loop);
    player.stopAllEffects();
}

}  // namespace
}  // namespace hl
