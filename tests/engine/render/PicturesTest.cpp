// Pictures read fast and kept once: the build's packed copies, the start's read-ahead thread, and
// textures that let their pixels go once a device holds them and read their file again when a
// device needs them anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "platform/TempDir.h"
#include "platform/fs/FileUtils.h"
#include "platform/image/ImagePreload.h"
#include "platform/image/PackedImage.h"

namespace hl::test {
namespace {

// A picture with a different colour in each pixel, so a wrong or shifted read shows.
Image pattern(int w, int h, std::uint8_t seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + seed);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = seed;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return img;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void setAge(const std::string& path, int secondsAgo) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(PackedPictures, GiveBackTheExactPixelsAndRejectDamagedFiles) {
    const Image img = pattern(37, 23, 9);
    const auto packed = packImage(img, 3);
    auto back = unpackImage(packed.data(), packed.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 23);
    EXPECT_EQ(back->pixels, img.pixels);

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = packed;
        b[at] = value;
        return b;
    };
    const std::vector<Damage> damaged{
        {"empty", {}},
        {"header only", {packed.begin(), packed.begin() + 12}},
        {"cut short", {packed.begin(), packed.end() - 5}},
        {"another magic", with(0, 'X')},
        {"a wider size than its pixels", with(4, 38)},
        {"zero height",
         [&] {
             auto b = with(8, 0);
             b[9] = b[10] = b[11] = 0;
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        std::string error;
        EXPECT_FALSE(unpackImage(d.bytes.data(), d.bytes.size(), &error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

TEST(PackedPictures, AreReadInsteadOfThePictureOnlyWhileTheyAreCurrent) {
    TempDir dir;
    const std::string png = dir.file("a.png");
    const Image drawn = pattern(16, 8, 1), packedCopy = pattern(16, 8, 200);
    ASSERT_TRUE(savePng(drawn, png));
    writeBytes(png + ".rgbz", packImage(packedCopy, 3));
    setAge(png, 60);
    auto read = loadImageFile(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, packedCopy.pixels);  // the current copy is what is read

    setAge(png + ".rgbz", 120);  // the picture changed since the copy was made
    EXPECT_FALSE(packedCopyOf(png));
    read = loadImageFile(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, drawn.pixels);

    writeBytes(png + ".rgbz", {'R', 'G', 'B', 'Z', 1});  // a damaged copy: the picture is read
    read = loadImageFile(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, drawn.pixels);
}

TEST(ImagePreload, HandsOutEachPictureOnceInAnyOrderAndReadsTheRest) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(dir.file("p" + std::to_string(i) + ".png"));
        ASSERT_TRUE(savePng(pattern(20 + i, 10, static_cast<std::uint8_t>(i * 30)), files.back()));
    }
    ImagePreload preload;
    preload.start({files[0], files[1], files[2], files[3], dir.file("missing.png")});
    // Out of list order, one the thread may not have reached, one twice, one never preloaded.
    for (int i : {3, 0, 1, 3, 5, 2}) {
        auto img = preload.load(files[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(img) << i;
        EXPECT_EQ(img->pixels, pattern(20 + i, 10, static_cast<std::uint8_t>(i * 30)).pixels) << i;
    }
    std::string error;
    EXPECT_FALSE(preload.load(dir.file("missing.png"), &error));
    EXPECT_FALSE(error.empty());
    preload.stop();
    EXPECT_TRUE(preload.load(files[4]));  // after stop() it still reads
}

// A frame that draws each texture once.
DrawList frameOf(const std::vector<const Texture*>& textures) {
    DrawList list;
    for (const Texture* t : textures) {
        Vertex q[4] = {{{0, 0}, {255, 255, 255, 255}, 0, 1},
                       {{10, 0}, {255, 255, 255, 255}, 1, 1},
                       {{0, 10}, {255, 255, 255, 255}, 0, 0},
                       {{10, 10}, {255, 255, 255, 255}, 1, 0}};
        list.addQuad(t, BlendMode::Alpha, q);
    }
    return list;
}

TEST(Textures, FromFilesDropTheirPixelsOnceUploadedAndReadThemAgainWhenTheDeviceLosesThem) {
    TempDir dir;
    const Image picture = pattern(24, 12, 77);
    ASSERT_TRUE(savePng(picture, dir.file("pic.png")));
    FileUtils files(dir.str());
    files.addSearchPath(dir.str());
    TextureCache cache(files);
    TexturePtr fromFile = cache.load("pic.png");
    ASSERT_TRUE(fromFile);
    TexturePtr madeInCode = cache.add("made", pattern(8, 8, 3));

    auto device = createNullRenderDevice(64, 64);
    Renderer renderer(*device);
    renderer.setView(1, 64);  // the quads on the device (what lies off it is not drawn)
    renderer.submit(frameOf({fromFile.get(), madeInCode.get()}), {0, 0, 0});
    EXPECT_EQ(device->texturesCreated(), 2u);
    EXPECT_FALSE(fromFile->holdsPixels());
    EXPECT_TRUE(madeInCode->holdsPixels());  // nowhere else to read it from
    EXPECT_EQ(fromFile->width(), 24);        // its size stays known

    renderer.submit(frameOf({fromFile.get()}), {0, 0, 0});
    EXPECT_EQ(device->texturesCreated(), 2u) << "a second frame uploads nothing";

    device->texturesLost();
    renderer.submit(frameOf({fromFile.get(), madeInCode.get()}), {0, 0, 0});
    EXPECT_EQ(device->texturesCreated(), 4u) << "both go up again";
    EXPECT_FALSE(fromFile->holdsPixels());
    EXPECT_EQ(fromFile->image().pixels, picture.pixels);  // read again, the same pixels

    // Pixels changed in code are kept: the file no longer holds them.
    fromFile->mutableImage().at(0, 0)[0] = 1;
    fromFile->markChanged();
    renderer.submit(frameOf({fromFile.get()}), {0, 0, 0});
    EXPECT_TRUE(fromFile->holdsPixels());
    EXPECT_EQ(fromFile->image().at(0, 0)[0], 1);
}

// A picture of a later screen is registered by the size its packed copy gives and read when it
// is first drawn; without a current packed copy its size costs the whole picture.
TEST(Textures, RegisteredByTheirSizeReadTheirPixelsWhenFirstDrawn) {
    TempDir dir;
    const Image picture = pattern(24, 12, 41);
    ASSERT_TRUE(savePng(picture, dir.file("later.png")));
    setAge(dir.file("later.png"), 10);
    writeBytes(dir.file("later.png.rgbz"), packImage(picture, 3));
    ASSERT_TRUE(savePng(pattern(6, 4, 9), dir.file("plain.png")));

    auto later = loadImageSize(dir.file("later.png"));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->width, 24);
    EXPECT_EQ(later->height, 12);
    EXPECT_TRUE(later->pixels.empty());
    auto plain = loadImageSize(dir.file("plain.png"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixels, pattern(6, 4, 9).pixels);
    writeBytes(dir.file("cut.png.rgbz"), {'R', 'G', 'B'});
    ASSERT_TRUE(savePng(picture, dir.file("cut.png")));
    setAge(dir.file("cut.png"), 10);
    auto cut = loadImageSize(dir.file("cut.png"));  // a damaged copy: the picture itself
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixels, picture.pixels);

    FileUtils files(dir.str());
    TextureCache cache(files);
    TexturePtr tex = cache.add("later.png", std::move(*later), dir.file("later.png"));
    EXPECT_FALSE(tex->holdsPixels());
    EXPECT_EQ(tex->width(), 24);
    auto device = createNullRenderDevice(64, 64);
    Renderer renderer(*device);
    renderer.setView(1, 64);
    renderer.submit(frameOf({tex.get()}), {0, 0, 0});
    EXPECT_EQ(device->texturesCreated(), 1u);
    EXPECT_FALSE(tex->holdsPixels());                // on the device, let go again
    EXPECT_EQ(tex->image().pixels, picture.pixels);  // the file's pixels
}

TEST(Textures, WhoseFileWentAwayComeBackTransparentNotAsACrash) {
    TempDir dir;
    ASSERT_TRUE(savePng(pattern(6, 4, 5), dir.file("gone.png")));
    Texture tex(*loadImageFile(dir.file("gone.png")), "gone.png", dir.file("gone.png"));
    tex.dropPixels();
    std::filesystem::remove(dir.file("gone.png"));
    const Image& again = tex.image();
    ASSERT_EQ(again.pixels.size(), 6u * 4 * 4);
    EXPECT_EQ(again.at(3, 2)[3], 0);
}

}  // namespace
}  // namespace hl::test
