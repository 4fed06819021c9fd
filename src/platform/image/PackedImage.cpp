/*
 * Packs an image's pixels behind a 12-byte header as one zstd frame, and turns such bytes or files
 * back into images. The size-only reader and the full reader share one header check, so both
 * refuse the same magic and sides. The full reader maps the file and passes the bytes to the
 * in-memory unpacker, which compares the frame's stated length with the header's before making
 * room for pixels. Unpacking failures come back as nullopt, packing failures as an empty vector.
 */
#include "platform/image/PackedImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <cstring>

namespace hl {
namespace {

constexpr char kMagic[4] = {'R', 'G', 'B', 'Z'};
constexpr std::size_t kHeader = 12;
constexpr std::uint32_t kMaxSide = 16384;

// Shifts fix the byte order whatever the machine's own: 640 (0x280) is stored as 80 02 00 00.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, because a byte promotes to int and a shift by 24
    // could reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// The size the header at the start of `data` gives, as an image without pixels; nullopt and
// `error` when `size` bytes hold no header of a packed picture of a usable size.
std::optional<Image> sizeInHeader(const std::uint8_t* data, std::size_t size, std::string* error) {
    if (size < kHeader || std::memcmp(data, kMagic, 4) != 0) {
        fail(error, "not a packed picture");
        return std::nullopt;
    }
    const std::uint32_t w = getU32(data + 4), h = getU32(data + 8);
    // With both sides at most 16384, the RGBA size is at most 16384 * 16384 * 4 = 2^30 bytes, and
    // the casts to int below lose nothing.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        fail(error, "packed picture of a bad size");
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    return image;
}

}  // namespace

std::vector<std::uint8_t> packImage(const Image& image, int level) {
    const std::size_t raw = image.pixels.size();
    // Room for zstd's worst case, so incompressible pixels still fit; the resize below trims it to
    // the real length.
    std::vector<std::uint8_t> out(kHeader + ZSTD_compressBound(raw));
    std::memcpy(out.data(), kMagic, 4);
    putU32(out, 4, static_cast<std::uint32_t>(image.width));
    putU32(out, 8, static_cast<std::uint32_t>(image.height));
    std::size_t n =
        ZSTD_compress(out.data() + kHeader, out.size() - kHeader, image.pixels.data(), raw, level);
    if (ZSTD_isError(n)) return {};
    out.resize(kHeader + n);
    return out;
}

std::optional<Image> unpackImage(const std::uint8_t* data, std::size_t size, std::string* error) {
    const auto header = sizeInHeader(data, size, error);
    if (!header) return std::nullopt;
    const std::size_t raw = static_cast<std::size_t>(header->width) * header->height * 4;
    // zstd reports an unknown length or a broken frame as values near the top of the 64-bit range,
    // which no allowed picture size equals, so the one comparison refuses those too.
    const unsigned long long content = ZSTD_getFrameContentSize(data + kHeader, size - kHeader);
    if (content != raw) {
        fail(error, "packed picture cut short or of another size");
        return std::nullopt;
    }
    Image image(header->width, header->height);
    std::size_t n = ZSTD_decompress(image.pixels.data(), raw, data + kHeader, size - kHeader);
    if (ZSTD_isError(n) || n != raw) {
        fail(error, "packed picture does not decompress");
        return std::nullopt;
    }
    return image;
}

std::optional<std::string> packedCopyOf(const std::string& path) {
    std::string packed = path + ".rgbz";
    struct stat source {};
    struct stat copy {};
    if (stat(packed.c_str(), &copy) != 0 || stat(path.c_str(), &source) != 0) return std::nullopt;
    // Nanoseconds count only when the seconds are equal. A copy with the same time as its source
    // is still used.
    const bool older = copy.st_mtim.tv_sec < source.st_mtim.tv_sec ||
                       (copy.st_mtim.tv_sec == source.st_mtim.tv_sec &&
                        copy.st_mtim.tv_nsec < source.st_mtim.tv_nsec);
    if (older) return std::nullopt;
    return packed;
}

std::optional<Image> readPackedImageSize(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::uint8_t header[kHeader];
    const ssize_t got = read(fd, header, kHeader);
    close(fd);
    // A failed read counts as 0 bytes and a short one as what arrived; the length check comes
    // before the header's bytes are looked at.
    return sizeInHeader(header, got > 0 ? static_cast<std::size_t>(got) : 0, nullptr);
}

std::optional<Image> readPackedImage(const std::string& path, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "cannot open the packed picture");
        return std::nullopt;
    }
    struct stat st {};
    std::optional<Image> image;
    // A length of zero must not reach mmap, which refuses it.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            image = unpackImage(static_cast<const std::uint8_t*>(map), size, error);
            // The pixels were decompressed into the image's own memory, so the mapping can go.
            munmap(map, size);
        } else {
            fail(error, "cannot map the packed picture");
        }
    } else {
        fail(error, "empty packed picture");
    }
    close(fd);
    return image;
}

}  // namespace hl
