// The logo video plays through the decoder module, which is mapped only once a video opens.
#include <gtest/gtest.h>

#include <string>

#include "platform/video/VideoPlayer.h"
#include "support/MappedLibraries.h"

namespace hl::test {
namespace {

TEST(VideoModule, IsLoadedByTheFirstVideoAndPlaysTheLogoToItsEnd) {
    // This holds only while no earlier test in the same process has opened a video, since mapped()
    // looks at the whole process.
    EXPECT_FALSE(mapped("libavcodec")) << "the decoder is not part of every start";
    std::string error;
    auto player = openVideoFile(HEARTLINE_BINARY_DIR "/res/video/logo.mp4", &error);
    ASSERT_TRUE(player) << error;
    EXPECT_TRUE(mapped("libavcodec"));
    EXPECT_GT(player->width(), 0);
    int pictures = 0;
    // At most 1800 steps of 1/60 s, that is 30 seconds of video time, so a player that never
    // completes fails the check below instead of looping forever.
    for (int frame = 0; frame < 60 * 30 && player->state() == VideoPlayer::State::Playing; ++frame)
        pictures += player->advance(1.0 / 60) ? 1 : 0;
    EXPECT_EQ(player->state(), VideoPlayer::State::Completed);
    EXPECT_GT(pictures, 10);
    // Four values per pixel and no padding between rows.
    EXPECT_EQ(player->frame().pixels.size(),
              static_cast<std::size_t>(player->width()) * player->height() * 4);
}

TEST(VideoModule, AFileThatIsNoVideoIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(openVideoFile(HEARTLINE_SOURCE_DIR "/README.md", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(openVideoFile("/nonexistent/logo.mp4", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hl::test
