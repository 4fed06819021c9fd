// Writes the packed copy ("<picture>.rgbz", see src/platform/image/PackedImage.h) of every PNG
// and JPEG under a resource tree whose copy is missing or older than the picture, and removes the
// copies whose picture is gone. Run by the build after the art is made:
//   hl_pack_images --res build/<preset>/res [--level 19]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/image/PackedImage.h"

namespace fs = std::filesystem;

namespace {

// The comparison is case-sensitive, so "a.PNG" does not count as a picture.
bool isPicture(const fs::path& p) {
    auto ext = p.extension().string();
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Writes to a neighbouring ".tmp" file and renames it over the target, so a failed write leaves an
// existing copy as it was. The inner block ends the stream's life, which flushes and closes the
// file before the rename.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::string res;
    int level = 19;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--res") res = argv[i + 1];
        if (flag == "--level") level = std::stoi(argv[i + 1]);
    }
    if (res.empty()) {
        std::cerr << "usage: hl_pack_images --res DIR [--level N]\n";
        return 2;
    }
    int packed = 0, removed = 0, failed = 0;
    // Copies are gathered during the walk and removed after it, since deleting entries under a
    // running directory iterator has unspecified effects on it.
    std::vector<fs::path> copies;
    for (const auto& entry : fs::recursive_directory_iterator(res)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        if (path.extension() == ".rgbz") {
            copies.push_back(path);
            continue;
        }
        if (!isPicture(path) || hl::packedCopyOf(path.string())) continue;
        std::string error;
        auto image = hl::decodeImageFile(path.string(), &error);
        // A failed decode gives an empty vector, so one check below covers decoding, packing and
        // writing.
        auto bytes = image ? hl::packImage(*image, level) : std::vector<std::uint8_t>{};
        fs::path copy = path;
        // Appended, not replaced: "a.png" gives "a.png.rgbz". That keeps "a.png" and "a.jpg" apart
        // and lets the cleanup below recover the picture's name by dropping the last extension.
        copy += ".rgbz";
        if (bytes.empty() || !writeFile(copy, bytes)) {
            std::cerr << "hl_pack_images: " << path.string() << ": "
                      << (error.empty() ? "cannot pack" : error) << "\n";
            ++failed;
            continue;
        }
        ++packed;
    }
    for (const auto& copy : copies) {
        fs::path picture = copy;
        picture.replace_extension();
        std::error_code ec;
        // The error_code overloads report trouble without throwing, and a copy is counted only
        // when it was really removed.
        if (!fs::exists(picture, ec) && fs::remove(copy, ec)) ++removed;
    }
    // A run that changed nothing prints no summary.
    if (packed + removed > 0) {
        std::cout << "hl_pack_images: " << packed << " packed, " << removed << " removed\n";
    }
    return failed == 0 ? 0 : 1;
}
