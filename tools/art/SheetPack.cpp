// hl_sheetpack: packs frame images into one texture and describes them.
//
//   hl_sheetpack --list FRAMES.txt --png OUT.png (--plist OUT.plist | --atlas OUT.atlas)
//                [--max 2048]
//
// FRAMES.txt holds one frame a line: name, a tab, the image path, and optionally a tab and the
// nine-slice centre "x,y,w,h". Frames are placed untrimmed and unrotated with 2 pixels of padding
// (docs/formats/sprite-sheet.md); the skyline packer tries every width in steps of 64 and keeps the
// smallest texture. The same inputs always give byte-identical outputs.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Image.h"

namespace {

// Gap in pixels left of and above each frame; packSkyline() adds it once more below the lowest
// frame.
constexpr int kPad = 2;

// One image to pack. x and y are the top-left corner of its pixels, with the padding already
// added, and mean nothing until packSkyline() has placed the frame.
struct Frame {
    std::string name;
    std::string path;
    std::string capInsets;  // "x,y,w,h" or empty
    art::Image img;
    int x = 0;
    int y = 0;
};

// A flat stretch of the skyline: it starts at column x, is w wide, and y is its first free row,
// counted downwards. The segments in a skyline run left to right without gaps and together span
// the whole strip.
struct Segment {
    int x, y, w;
};

// Skyline bottom-left placement of padded rectangles into a strip of the given width.
// Returns the used height, or -1 when a frame does not fit the width.
int packSkyline(std::vector<Frame>& frames, int width) {
    // Places the frames in the order given, each where its padded box can sit nearest the top, and
    // raises the skyline there. Space left between a box and a shorter segment above it is not
    // used again. Only x and y of the frames change.
    std::vector<Segment> sky{{0, 0, width}};
    int used = 0;
    for (Frame& f : frames) {
        const int w = f.img.w + kPad;
        const int h = f.img.h + kPad;
        // Larger than any row a real sheet reaches, so the first position that fits wins.
        int bestY = 1 << 30, bestX = 0;
        size_t bestI = sky.size();
        for (size_t i = 0; i < sky.size(); ++i) {
            // Segments are sorted by x, so once one starts too far right the later ones do too.
            if (sky[i].x + w > width) break;
            int y = 0;
            int remaining = w;
            // The box may span several segments and has to clear the deepest of them. With
            // segments (x 0, y 20, w 30) and (x 30, y 12, w 40), a box 50 wide gets y = 20 at x 0
            // but y = 12 at x 30, if the strip is at least 80 wide.
            for (size_t j = i; j < sky.size() && remaining > 0; ++j) {
                y = std::max(y, sky[j].y);
                remaining -= sky[j].w;
            }
            if (remaining > 0) continue;
            // The smallest y wins, and a tie goes to the leftmost position, which keeps the result
            // repeatable.
            if (y < bestY || (y == bestY && sky[i].x < bestX)) {
                bestY = y;
                bestX = sky[i].x;
                bestI = i;
            }
        }
        // No segment offered room. main() drops this width together with its half-placed trial
        // copy.
        if (bestI == sky.size()) return -1;
        f.x = bestX + kPad;
        f.y = bestY + kPad;
        used = std::max(used, bestY + h);
        // Replace the covered part of the skyline by the new top edge.
        std::vector<Segment> next;
        // Rebuilds the skyline in three parts: the untouched segments on the left, the new edge,
        // and what is left on the right. A box 52 x 42 on a fresh strip of 256 gives (0, 42, 52)
        // and (52, 0, 204).
        for (size_t i = 0; i < bestI; ++i)
            next.push_back(sky[i]);
        next.push_back({bestX, bestY + h, w});
        const int end = bestX + w;
        for (size_t i = bestI; i < sky.size(); ++i) {
            const int segEnd = sky[i].x + sky[i].w;
            // Segments wholly under the box disappear; one that sticks out past its right end
            // keeps just the part beyond it.
            if (segEnd <= end) continue;
            const int start = std::max(sky[i].x, end);
            next.push_back({start, sky[i].y, segEnd - start});
        }
        // Merge neighbours of equal height.
        sky.clear();
        // Joining equal heights leaves one wide segment in place of several, so later frames have
        // fewer starting points to try.
        for (const Segment& s : next) {
            if (!sky.empty() && sky.back().y == s.y) {
                sky.back().w += s.w;
            } else {
                sky.push_back(s);
            }
        }
    }
    // The last term is the padding below the lowest frame.
    return used + kPad;
}

// Reads the list and loads each image along the way. The first bad line ends it with a message and
// false; frames may then hold the entries read so far, so the caller must not go on with them.
bool readList(const std::string& path, std::vector<Frame>& frames) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "[sheetpack:list]: cannot open %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and '#' comments are skipped, so messages give the true
        // position in the file.
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t'))
            cols.push_back(col);
        if (cols.size() < 2 || cols[0].empty() || cols[1].empty()) {
            std::fprintf(stderr, "[sheetpack:list]: %s:%d: expected name<TAB>path[<TAB>x,y,w,h]\n",
                         path.c_str(), lineNo);
            return false;
        }
        Frame f;
        f.name = cols[0];
        f.path = cols[1];
        if (cols.size() > 2) f.capInsets = cols[2];
        std::string error;
        f.img = art::loadImage(f.path, error);
        // An empty image stands for a failed load, since loadImage() has no other failure signal
        // than that and the error text.
        if (f.img.empty()) {
            std::fprintf(stderr, "[sheetpack:load]: cannot read %s (frame %s): %s\n",
                         f.path.c_str(), f.name.c_str(), error.c_str());
            return false;
        }
        // Names become the keys of the plist or atlas, so each may occur once.
        for (const Frame& other : frames) {
            if (other.name == f.name) {
                std::fprintf(stderr, "[sheetpack:list]: %s:%d: frame %s listed twice\n",
                             path.c_str(), lineNo, f.name.c_str());
                return false;
            }
        }
        frames.push_back(std::move(f));
    }
    if (frames.empty()) {
        std::fprintf(stderr, "[sheetpack:list]: %s names no frames\n", path.c_str());
        return false;
    }
    return true;
}

// The description names its texture without a directory, so "out/ui.png" is written as "ui.png". A
// path without a slash comes back whole.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void writePlist(std::ostream& out, const std::vector<Frame>& frames, const std::string& texture,
                int w, int h) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    // Sorts pointers, not frames, so the pixel buffers are not copied. Entries come out by name
    // and not in packing order.
    std::vector<const Frame*> byName;
    for (const Frame& f : frames)
        byName.push_back(&f);
    std::sort(byName.begin(), byName.end(),
              [](const Frame* a, const Frame* b) { return a->name < b->name; });
    for (const Frame* f : byName) {
        out << "    <key>" << f->name << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>{{" << f->x << ',' << f->y << "},{" << f->img.w << ','
            << f->img.h << "}}</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceSize</key><string>{" << f->img.w << ',' << f->img.h
            << "}</string>\n";
        if (!f->capInsets.empty()) {
            // sscanf() leaves numbers it cannot read at their initial 0, so "4,4,10" gives a
            // centre with height 0.
            int cx = 0, cy = 0, cw = 0, ch = 0;
            std::sscanf(f->capInsets.c_str(), "%d,%d,%d,%d", &cx, &cy, &cw, &ch);
            out << "      <key>capInsets</key><string>{{" << cx << ',' << cy << "},{" << cw << ','
                << ch << "}}</string>\n";
        }
        out << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>textureFileName</key><string>" << texture << "</string>\n"
        << "    <key>size</key><string>{" << w << ',' << h << "}</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
}

// Writes the same placement as JSON, also ordered by name. It carries position and size per frame;
// capInsets go into the plist form alone.
void writeAtlas(std::ostream& out, const std::vector<Frame>& frames, const std::string& texture) {
    std::vector<const Frame*> byName;
    for (const Frame& f : frames)
        byName.push_back(&f);
    std::sort(byName.begin(), byName.end(),
              [](const Frame* a, const Frame* b) { return a->name < b->name; });
    out << "{ \"image\": \"" << texture << "\",\n  \"regions\": {";
    for (size_t i = 0; i < byName.size(); ++i) {
        const Frame* f = byName[i];
        // The comma comes before each entry but the first, since JSON allows none after the last.
        out << (i ? ",\n" : "\n") << "    \"" << f->name << "\": { \"x\": " << f->x
            << ", \"y\": " << f->y << ", \"w\": " << f->img.w << ", \"h\": " << f->img.h << " }";
    }
    out << "\n  }\n}\n";
}

int usage() {
    std::fprintf(stderr,
                 "usage: hl_sheetpack --list FRAMES.txt --png OUT.png (--plist OUT.plist | --atlas "
                 "OUT.atlas) [--max N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string list, png, plist, atlas;
    int maxSize = 2048;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string v = argv[++i];
        if (a == "--list")
            list = v;
        else if (a == "--png")
            png = v;
        else if (a == "--plist")
            plist = v;
        else if (a == "--atlas")
            atlas = v;
        else if (a == "--max")
            maxSize = std::atoi(v.c_str());
        else
            return usage();
    }
    // The two empty() results are equal when both outputs or neither were given, so this asks for
    // exactly one of --plist and --atlas.
    if (list.empty() || png.empty() || (plist.empty() == atlas.empty()) || maxSize <= 0) {
        return usage();
    }

    std::vector<Frame> frames;
    if (!readList(list, frames)) return 1;
    // packSkyline() places frames in the given order, and tall ones first waste less height. The
    // name settles equal sizes; as names are unique, the order is total and std::sort() gives the
    // same result each time.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
        if (a.img.h != b.img.h) return a.img.h > b.img.h;
        if (a.img.w != b.img.w) return a.img.w > b.img.w;
        return a.name < b.name;
    });

    // Padding is counted on both sides here, so even the first width tried has room for the widest
    // frame.
    int widest = 0;
    for (const Frame& f : frames)
        widest = std::max(widest, f.img.w + 2 * kPad);
    int bestW = 0, bestH = 0;
    double bestScore = -1;
    std::vector<Frame> best;
    // Starts at the next multiple of 64: a widest frame of 130 with its padding gives 192. Going
    // up from there, each width gets its own packing.
    for (int w = ((widest + 63) / 64) * 64; w <= maxSize; w += 64) {
        // Each trial works on its own copy, because packSkyline() writes the positions into the
        // frames.
        std::vector<Frame> trial = frames;
        const int h = packSkyline(trial, w);
        if (h < 0 || h > maxSize) continue;
        // Smallest area, with a mild penalty on long strips (they are awkward on small GPUs).
        const double score = static_cast<double>(w) * h *
                             (1.0 + 0.15 * std::fabs(std::log2(static_cast<double>(w) / h)));
        // A negative score means that nothing has fitted yet. The strict comparison keeps the
        // narrower sheet on a tie.
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            bestW = w;
            bestH = h;
            best = std::move(trial);
        }
    }
    if (bestScore < 0) {
        std::fprintf(stderr, "[sheetpack:pack]: %zu frames from %s do not fit %d x %d\n",
                     frames.size(), list.c_str(), maxSize, maxSize);
        return 1;
    }

    art::Image sheet;
    sheet.w = bestW;
    sheet.h = bestH;
    // Zero bytes are transparent pixels, so padding and unused space stay clear.
    sheet.px.assign(static_cast<size_t>(bestW) * bestH * 4, 0);
    // The positions are in best, the winning trial; the frames in the original vector were not
    // placed.
    for (const Frame& f : best)
        art::blit(f.img, sheet, f.x, f.y);
    std::string error;
    if (!art::savePng(sheet, png, error)) {
        std::fprintf(stderr, "[sheetpack:save]: cannot write %s: %s\n", png.c_str(), error.c_str());
        return 1;
    }
    const std::string outPath = plist.empty() ? atlas : plist;
    // Binary mode keeps "\n" from being translated on Windows, so the bytes do not depend on the
    // platform.
    std::ofstream out(outPath, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "[sheetpack:save]: cannot write %s\n", outPath.c_str());
        return 1;
    }
    if (!plist.empty()) {
        writePlist(out, best, baseName(png), bestW, bestH);
    } else {
        writeAtlas(out, best, baseName(png));
    }
    std::printf("[sheetpack:pack]: %s %d x %d, %zu frames\n", baseName(png).c_str(), bestW, bestH,
                best.size());
    return 0;
}
