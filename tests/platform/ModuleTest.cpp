// Sound, network and picture decoding are modules: a start maps none of their libraries, they
// load once the start is over (or on first use), and a missing one leaves the game without the
// facility, never stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/http/HttpClient.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"
#include "support/MappedLibraries.h"

namespace hl::test {
namespace {

// Polls until `done` or about five seconds have passed.
template <typename Done>
bool pollUntil(HttpClient& client, Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(Modules, RequestsOfAStartWaitForItsEndAndThenGoOut) {
    EXPECT_FALSE(mapped("libcurl"));
    holdForStart();
    auto client = makeCurlHttpClient();
    int calls = 0;
    HttpResult result;
    // Nothing listens on port 1: the request, once out, ends as not completed.
    client->postForm("http://127.0.0.1:1/", {{"code", "1"}}, 2, 1024, [&](const HttpResult& r) {
        ++calls;
        result = r;
    });
    for (int i = 0; i < 10; ++i) {
        client->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client->inFlight(), 1U);
    EXPECT_FALSE(mapped("libcurl")) << "the start maps none of the network's libraries";

    startIsOver();
    EXPECT_TRUE(pollUntil(*client, [&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(client->inFlight(), 0U);
    EXPECT_TRUE(mapped("libcurl"));
}

TEST(Modules, TheSoundDeviceOpensBehindTheScreenOnceTheStartIsOver) {
    EXPECT_FALSE(mapped("libSDL2_mixer"));
    holdForStart();
    auto device = createSdlAudioDevice();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(mapped("libSDL2_mixer"));
    startIsOver();
    for (int i = 0; i < 500 && !mapped("libSDL2_mixer"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(mapped("libSDL2_mixer"));
    EXPECT_EQ(device->playEffect("/nonexistent/click.mp3", false), 0);
}

TEST(Modules, ThePictureDecoderIsMappedByTheFirstPictureWithoutAPackedCopy) {
    EXPECT_FALSE(mapped("libSDL2_image"));
    std::string error;
    auto image = decodeImageFile(HEARTLINE_BINARY_DIR "/res/ui/bg_login.png", &error);
    ASSERT_TRUE(image) << error;
    EXPECT_GT(image->width, 0);
    EXPECT_TRUE(mapped("libSDL2_image"));
    EXPECT_FALSE(decodeImageFile("/nonexistent/a.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Modules, AMissingModuleIsOneConsoleLineAndTheGameGoesOnWithout) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    Module noSound("hl_no_sound.so", "/nonexistent/hl_no_sound.so", "声音");
    Module noNetwork("hl_no_network.so", "/nonexistent/hl_no_network.so", "网络");

    auto device = createModuleAudioDevice(noSound);
    EXPECT_TRUE(device->muted());
    EXPECT_EQ(device->playEffect("/nonexistent/click.mp3", true), 0);
    device->stopEffect(1);
    device->stopAllEffects();

    auto client = makeModuleHttpClient(noNetwork);
    std::vector<HttpResult> results;
    auto done = [&](const HttpResult& r) { results.push_back(r); };
    client->postForm("http://127.0.0.1:1/", {}, 1, 1024, done);
    client->get("http://127.0.0.1:1/", {}, done);
    EXPECT_TRUE(results.empty()) << "callbacks run inside poll() only";
    EXPECT_TRUE(pollUntil(*client, [&] { return results.size() == 2; }));
    for (const auto& r : results)
        EXPECT_FALSE(r.completed);
    client->postForm("http://127.0.0.1:1/", {}, 1, 1024, done);
    client->poll();
    EXPECT_EQ(results.size(), 3U);
    setLogSink(previous);

    int soundLines = 0, networkLines = 0;
    for (const auto& line : lines) {
        if (line.find("声音模块无法加载") != std::string::npos) ++soundLines;
        if (line.find("网络模块无法加载") != std::string::npos) ++networkLines;
    }
    EXPECT_EQ(soundLines, 1);
    EXPECT_EQ(networkLines, 1);
}

TEST(Modules, AProgramEndsCleanlyWhileWorkAfterTheStartStartsMoreWork) {
    // The network's way: a job run after the start starts another job of its own. Here it does
    // so while the program is already ending, which once left a thread unjoined and aborted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            afterStart([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                afterStart([] {});
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace hl::test
