/*
 * Checks the order in which FileUtils tries its search paths, on a temporary tree where the
 * packaged and downloaded folders both hold a.txt but only the packaged one holds b.txt.
 */
#include "platform/fs/FileUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"

namespace hl {
namespace {

TEST(FileUtils, FrontSearchPathsWinOverThePackagedTree) {
    test::TempDir dir;
    FileUtils::createDirectory(dir.file("pkg/res/img"));
    FileUtils::createDirectory(dir.file("w/download/res/img"));
    std::ofstream(dir.file("pkg/res/img/a.txt")) << "packaged";
    std::ofstream(dir.file("pkg/res/img/b.txt")) << "packaged b";
    std::ofstream(dir.file("w/download/res/img/a.txt")) << "downloaded";
    FileUtils files(dir.file("w"));
    files.setDefaultRoot(dir.file("pkg"));
    files.addSearchPath(dir.file("pkg"));
    // A relative path resolves under the default root, here to pkg/res, which is how img/b.txt is
    // found without its res/ prefix.
    files.addSearchPath("res/");
    files.addSearchPath(dir.file("w/download/res"), true);
    EXPECT_EQ(files.readText("img/a.txt"), "downloaded");
    EXPECT_EQ(files.readText("img/b.txt"), "packaged b");
    EXPECT_EQ(files.readText("res/img/b.txt"), "packaged b");
    EXPECT_EQ(files.fullPathFor("img/none.txt"), std::nullopt);
    files.addSearchPath(dir.file("w/download/res"));  // moved to the end, not duplicated
    EXPECT_EQ(files.readText("img/a.txt"), "packaged");
    EXPECT_EQ(files.searchPaths().size(), 3u);
}

}  // namespace
}  // namespace hl
