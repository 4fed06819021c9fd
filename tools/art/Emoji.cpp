// hl_emoji: renders the emoji pictures "emoji/<code>.png" from the colour emoji font.
//
//   hl_emoji --font NotoColorEmoji.ttf --table emoji.tsv --size 40 --out-dir DIR
//
// The table holds one emoji a line: code, a tab, the code points in hex joined by '+' (e.g.
// "1F917" or "2600+FE0F"), a tab and the meaning. The font only has its 109 px bitmap strike, so
// each glyph is rendered there, trimmed to its visible box and averaged down to SIZE x SIZE.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Image.h"

namespace {

// Writes one code point as UTF-8: a lead byte whose high bits announce the length, then
// continuation bytes of six bits each. 0x2600 falls in the three-byte range and becomes E2 98 80;
// 0x1F917 needs four and becomes F0 9F A4 97.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Converts a rendered surface to an Image cropped to its non-transparent pixels.
art::Image cropVisible(SDL_Surface* surface) {
    // RGBA32 names the byte order in memory on either endianness, so byte 3 of each pixel is the
    // alpha tested below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    art::Image full;
    if (rgba == nullptr) return full;
    full.w = rgba->w;
    full.h = rgba->h;
    full.px.resize(static_cast<size_t>(full.w) * full.h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < full.h; ++y) {
        // Rows are copied one at a time because the surface's pitch may be larger than w * 4,
        // while Image rows are tightly packed.
        std::memcpy(full.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(full.w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // The box starts inside out, so the first visible pixel sets all four edges and x1 stays -1 if
    // there is none.
    int x0 = full.w, y0 = full.h, x1 = -1, y1 = -1;
    for (int y = 0; y < full.h; ++y) {
        for (int x = 0; x < full.w; ++x) {
            // An alpha of 8 or less out of 255 counts as invisible, so a faint fringe does not
            // widen the box and shrink the glyph.
            if (full.at(x, y)[3] > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    art::Image out;
    // A blank glyph comes back as an empty Image, which main() must catch before fitSquare()
    // divides by its width and height.
    if (x1 < 0) return out;
    // Both edges are inclusive, hence the + 1: columns 3 to 10 make a width of 8.
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.px.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        std::memcpy(out.at(0, y), full.at(x0, y0 + y), static_cast<size_t>(out.w) * 4);
    }
    return out;
}

// Centres the glyph in a square of `size`, scaled to fit with a one-pixel margin.
art::Image fitSquare(const art::Image& glyph, int size) {
    // With size 40 the inner box is 38. A 100 x 80 glyph gets the smaller ratio, 0.38, becomes 38
    // x 30 and lands at (1, 5). The glyph must not be empty.
    const int inner = size - 2;
    const double scale =
        std::min(static_cast<double>(inner) / glyph.w, static_cast<double>(inner) / glyph.h);
    // A very thin glyph could round to zero pixels, and downscale() divides by the target size, so
    // each side is at least 1.
    const int w = std::max(1, static_cast<int>(glyph.w * scale + 0.5));
    const int h = std::max(1, static_cast<int>(glyph.h * scale + 0.5));
    art::Image small = art::downscale(glyph, w, h);
    art::Image out;
    out.w = size;
    out.h = size;
    out.px.assign(static_cast<size_t>(size) * size * 4, 0);
    // blit() does not clip; the copy stays inside because w and h are at most size - 2.
    art::blit(small, out, (size - w) / 2, (size - h) / 2);
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "usage: hl_emoji --font FONT.ttf --table emoji.tsv --size N --out-dir DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string font, table, outDir;
    int size = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const std::string v = argv[i + 1];
        if (a == "--font")
            font = v;
        else if (a == "--table")
            table = v;
        else if (a == "--size")
            size = std::atoi(v.c_str());
        else if (a == "--out-dir")
            outDir = v;
        else
            return usage();
    }
    // The lower bound also rejects a --size value that atoi() turns into 0, and leaves fitSquare()
    // an inner box of at least 6 pixels.
    if (font.empty() || table.empty() || outDir.empty() || size < 8) return usage();

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "[emoji:init]: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* ttf = TTF_OpenFont(font.c_str(), 109);
    if (ttf == nullptr) {
        std::fprintf(stderr, "[emoji:font]: cannot open %s: %s\n", font.c_str(), TTF_GetError());
        return 1;
    }
    std::ifstream in(table);
    if (!in) {
        std::fprintf(stderr, "[emoji:table]: cannot open %s\n", table.c_str());
        return 1;
    }
    int failures = 0, count = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string code, points;
        std::getline(ss, code, '\t');
        std::getline(ss, points, '\t');
        std::string text;
        // Joins the code points into one string so that the font can shape them as one glyph:
        // "2600+FE0F" gives the six bytes E2 98 80 EF B8 8F.
        std::stringstream ps(points);
        std::string hex;
        while (std::getline(ps, hex, '+'))
            appendUtf8(text, std::stoul(hex, nullptr, 16));
        // The code becomes the file name and must be two bytes long. A bad line is counted and
        // skipped, so the remaining pictures are still made.
        if (code.size() != 2 || text.empty()) {
            std::fprintf(stderr, "[emoji:table]: bad line \"%s\"\n", line.c_str());
            ++failures;
            continue;
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
        // A failed render becomes an empty Image, so it shares the check below with a glyph that
        // has no visible pixels.
        art::Image glyph = s ? cropVisible(s) : art::Image{};
        // cropVisible() works on its own converted copy and leaves the rendered surface to its
        // caller.
        if (s) SDL_FreeSurface(s);
        if (glyph.empty()) {
            std::fprintf(stderr, "[emoji:render]: %s (%s) rendered nothing\n", code.c_str(),
                         points.c_str());
            ++failures;
            continue;
        }
        std::string error;
        const std::string path = outDir + "/" + code + ".png";
        if (!art::savePng(fitSquare(glyph, size), path, error)) {
            std::fprintf(stderr, "[emoji:save]: %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        ++count;
    }
    // Fonts have to be closed before TTF_Quit() shuts the library down.
    TTF_CloseFont(ttf);
    TTF_Quit();
    std::printf("[emoji:render]: %d pictures, %d failures\n", count, failures);
    // One failed emoji is enough for a non-zero exit status, which lets a calling build stop even
    // though the other pictures were written.
    return failures == 0 ? 0 : 1;
}
