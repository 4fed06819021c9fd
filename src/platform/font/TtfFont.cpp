#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <optional>

#include "platform/font/Font.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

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
        if (familyOk) out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(found);
    return out;
}

class TtfFace final : public FontFace {
  public:
    TtfFace(TTF_Font* font, int size) : font_(font), size_(size) {}
    ~TtfFace() override { TTF_CloseFont(font_); }

    int pixelSize() const override { return size_; }
    int ascent() const override { return TTF_FontAscent(font_); }
    int lineHeight() const override { return TTF_FontHeight(font_); }
    bool hasGlyph(char32_t cp) const override {
        return TTF_GlyphIsProvided32(font_, static_cast<Uint32>(cp)) != 0;
    }
    int advance(char32_t cp) const override {
        int minx, maxx, miny, maxy, adv = 0;
        if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) !=
            0) {
            return 0;
        }
        return adv;
    }
    bool renderGlyph(char32_t cp, Image& out) const override {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(cp),
                                                   SDL_Color{255, 255, 255, 255});
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        out = Image(rgba->w, rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(out.at(0, y),
                        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        SDL_FreeSurface(rgba);
        return true;
    }

  private:
    TTF_Font* font_;
    int size_;
};

class TtfLibrary final : public FontLibrary {
  public:
    TtfLibrary() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            logLine("Font", "init", TTF_GetError());
        }
    }
    ~TtfLibrary() override {
        if (TTF_WasInit() > 0) TTF_Quit();
    }
    std::shared_ptr<FontFace> open(const FontFile& file, int pixelSize) override {
        TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!font) {
            logLine("Font", "open", file.path + ": " + TTF_GetError());
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        return std::make_shared<TtfFace>(font, pixelSize);
    }
};

}  // namespace

std::vector<FontFile> findSystemFonts() {
    std::vector<FontFile> out;
    if (!FcInit()) return out;
    auto addUnique = [&](std::optional<FontFile> f) {
        if (!f) return;
        for (const auto& o : out) {
            if (o.path == f->path && o.index == f->index) return;
        }
        out.push_back(*f);
    };
    addUnique(match("sans:lang=zh-cn", "CJK"));
    addUnique(match("WenQuanYi Micro Hei", "WenQuanYi"));
    addUnique(match("sans:lang=zh-cn", nullptr));
    addUnique(match("DejaVu Sans", "DejaVu"));
    FcFini();  // the answer is all we keep; fontconfig's caches go
    return out;
}

std::unique_ptr<FontLibrary> createTtfFontLibrary() {
    return std::make_unique<TtfLibrary>();
}

}  // namespace hl
