/*
 * Finds the system's fonts through fontconfig and draws their glyphs through SDL_ttf. The look-up
 * runs once per process behind a shared future: findSystemFontsAhead() can start it on a thread,
 * and findSystemFonts() waits for it or runs it itself. On the drawing side, TtfLibrary opens each
 * file and face index once and hands out TtfFace objects that share the open font. Since that font
 * has one current size, a face sets its own size before each use.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <future>
#include <map>
#include <optional>

#include "platform/font/Font.h"
#include "platform/font/FontCache.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// fontconfig answers with the nearest font it has rather than failing when a family is not
// installed. The family check turns such a substitute into nullopt: asking for WenQuanYi and
// getting DejaVu Sans counts as not found. A null `mustContainFamily` accepts whatever comes back.
std::optional<FontFile> match(const char* pattern, const char* mustContainFamily) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return std::nullopt;
    std::optional<FontFile> out;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetString(found, FC_FAMILY, 0, &family);
        bool familyOk =
            !mustContainFamily ||
            (family && std::strstr(reinterpret_cast<const char*>(family), mustContainFamily));
        // The file and family strings belong to `found`, so the path is copied here before the
        // pattern is destroyed.
        if (familyOk) out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
    return out;
}

// One open font file, shared by the faces of every size: opening a CJK font costs far more than
// switching its size, so each file is opened once and set to the size of the face that uses it.
class OpenFont {
  public:
    // Takes ownership of `font`, which is closed when the last holder of this object lets go;
    // copying is barred so it is not closed twice.
    explicit OpenFont(TTF_Font* font) : font_(font) {}
    ~OpenFont() { TTF_CloseFont(font_); }
    OpenFont(const OpenFont&) = delete;
    OpenFont& operator=(const OpenFont&) = delete;

    TTF_Font* at(int pixelSize) {
        // The size is remembered only when the change succeeds, so a failed one is tried again on
        // the next call.
        if (pixelSize != size_ && TTF_SetFontSize(font_, pixelSize) == 0) size_ = pixelSize;
        return font_;
    }
    void openedAt(int pixelSize) { size_ = pixelSize; }

  private:
    TTF_Font* font_;
    int size_ = 0;
};

class TtfFace final : public FontFace {
  public:
    TtfFace(std::shared_ptr<OpenFont> font, int size) : font_(std::move(font)), size_(size) {
        // Ascent and height are read once, while the font is surely at this face's size; another
        // face may switch it later.
        TTF_Font* f = font_->at(size_);
        ascent_ = TTF_FontAscent(f);
        lineHeight_ = TTF_FontHeight(f);
    }

    int pixelSize() const override { return size_; }
    int ascent() const override { return ascent_; }
    int lineHeight() const override { return lineHeight_; }
    bool hasGlyph(char32_t cp) const override {
        return TTF_GlyphIsProvided32(font_->at(size_), static_cast<Uint32>(cp)) != 0;
    }
    int advance(char32_t cp) const override {
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(font_->at(size_), static_cast<Uint32>(cp), &minx, &maxx, &miny,
                               &maxy, &adv) != 0) {
            return 0;
        }
        return adv;
    }
    bool renderGlyph(char32_t cp, Image& out) const override {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_->at(size_), static_cast<Uint32>(cp),
                                                   SDL_Color{255, 255, 255, 255});
        if (!s) return false;
        // RGBA32 means the bytes R, G, B, A in memory order on any machine, four per pixel, as the
        // row copy below expects.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        out = Image(rgba->w, rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            // Copied row by row because a surface's pitch may be larger than its width times four.
            std::memcpy(out.at(0, y),
                        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        SDL_FreeSurface(rgba);
        return true;
    }

  private:
    std::shared_ptr<OpenFont> font_;
    int size_;
    int ascent_ = 0;
    int lineHeight_ = 0;
};

class TtfLibrary final : public FontLibrary {
  public:
    TtfLibrary() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            logLine("Font", "init", TTF_GetError());
        }
    }
    ~TtfLibrary() override {
        // Members are destroyed only after this body, which would be after TTF_Quit(), so the
        // library's hold on its fonts is dropped here first.
        open_.clear();
        if (TTF_WasInit() > 0) TTF_Quit();
    }
    std::shared_ptr<FontFace> open(const FontFile& file, int pixelSize) override {
        auto key = std::make_pair(file.path, file.index);
        auto it = open_.find(key);
        if (it == open_.end()) {
            TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
            if (!font) {
                logLine("Font", "open", file.path + ": " + TTF_GetError());
                return nullptr;
            }
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            auto shared = std::make_shared<OpenFont>(font);
            // The font was just opened at this size, so the new face's first at() need not set it
            // again.
            shared->openedAt(pixelSize);
            it = open_.emplace(key, std::move(shared)).first;
        }
        return std::make_shared<TtfFace>(it->second, pixelSize);
    }

  private:
    std::map<std::pair<std::string, int>, std::shared_ptr<OpenFont>> open_;
};

// fontconfig's answer, or the one kept at `cache` when nothing it depends on has changed.
std::vector<FontFile> lookUpSystemFonts(const std::string& cache) {
    std::string stamp;
    if (!cache.empty()) {
        // Taken before fontconfig is asked: if a font changes during the look-up, the stored stamp
        // is already out of date and the next start asks again.
        stamp = fontSetupStamp(fontSetupPaths());
        if (auto kept = readFontCache(cache, stamp)) return *kept;
    }
    std::vector<FontFile> out;
    if (!FcInit()) return out;
    auto addUnique = [&](std::optional<FontFile> f) {
        if (!f) return;
        for (const auto& o : out) {
            if (o.path == f->path && o.index == f->index) return;
        }
        out.push_back(*f);
    };
    // The order is the order of preference. The third query repeats the first without the family
    // check, as a fallback; when the first one succeeded it gives the same file and index, which
    // addUnique drops.
    addUnique(match("sans:lang=zh-cn", "CJK"));
    addUnique(match("WenQuanYi Micro Hei", "WenQuanYi"));
    addUnique(match("sans:lang=zh-cn", nullptr));
    addUnique(match("DejaVu Sans", "DejaVu"));
    FcFini();  // the answer is all we keep; fontconfig's caches go
    if (!cache.empty()) writeFontCache(cache, stamp, out);
    return out;
}

// The one look-up of the run: fontconfig reads its configuration files each time it starts. The
// first caller says how it runs and where its answer is kept.
std::shared_future<std::vector<FontFile>> systemFonts(std::launch how, const std::string& cache) {
    // A static is initialised once, even with several threads calling, so the arguments of later
    // calls are ignored. findSystemFontsAhead() therefore has to come before the first
    // findSystemFonts() to have an effect.
    static const std::shared_future<std::vector<FontFile>> answer =
        std::async(how, lookUpSystemFonts, cache).share();
    return answer;
}

}  // namespace

void findSystemFontsAhead(const std::string& cacheFile) {
    (void)systemFonts(std::launch::async, cacheFile);
}

std::vector<FontFile> findSystemFonts() {
    // If nothing was started ahead, deferred runs the look-up inside this get(), on the calling
    // thread.
    return systemFonts(std::launch::deferred, "").get();
}

std::unique_ptr<FontLibrary> createTtfFontLibrary() {
    return std::make_unique<TtfLibrary>();
}

}  // namespace hl
