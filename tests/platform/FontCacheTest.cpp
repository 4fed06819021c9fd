// The last start's answer to "which fonts": taken only while nothing it depends on has changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/TempDir.h"
#include "platform/font/FontCache.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

TEST(FontCache, TheKeptAnswerHoldsWhileTheSetupAndItsFontsStay) {
    TempDir dir;
    const std::string fonts = dir.file("fonts");
    fs::create_directories(fonts + "/truetype");
    const std::string ttc = fonts + "/truetype/a.ttc";
    std::ofstream(ttc) << "font";
    const std::string cache = dir.file("cache/heartline/fonts");
    const std::string stamp = fontSetupStamp({fonts});

    EXPECT_FALSE(readFontCache(cache, stamp)) << "nothing kept yet";
    writeFontCache(cache, stamp, {{ttc, 2}, {ttc, 0}});
    auto kept = readFontCache(cache, stamp);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2U);
    EXPECT_EQ((*kept)[0].path, ttc);
    EXPECT_EQ((*kept)[0].index, 2);
    EXPECT_EQ((*kept)[1].index, 0);

    // A font package installed in a new folder, or into one there is: another stamp.
    fs::create_directories(fonts + "/opentype/noto");
    const std::string later = fontSetupStamp({fonts});
    EXPECT_NE(later, stamp);
    EXPECT_FALSE(readFontCache(cache, later));

    // A file changed in place (its folder keeps its time).
    fs::last_write_time(ttc, fs::last_write_time(ttc) + std::chrono::hours(1));
    EXPECT_NE(fontSetupStamp({fonts}), later);

    // A kept font removed since: asked again.
    const std::string now = fontSetupStamp({fonts});
    writeFontCache(cache, now, {{ttc, 0}});
    ASSERT_TRUE(readFontCache(cache, now));
    fs::remove(ttc);
    EXPECT_FALSE(readFontCache(cache, now));

    std::ofstream(cache, std::ios::trunc) << "damaged";
    EXPECT_FALSE(readFontCache(cache, now));
}

}  // namespace
}  // namespace hl::test
