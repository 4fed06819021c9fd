// The SDL backend of the render device: SDL_RenderGeometry on a window's renderer or on an
// offscreen software renderer. SDL_Vertex and DeviceVertex share one layout, so vertex arrays go
// to SDL without copying.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>

#include "platform/log/Log.h"
#include "platform/render/SdlRenderDevice.h"

namespace hl {

// Vertex arrays are handed to SDL by a pointer cast, so a layout that drifts apart has to stop the
// build.
static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Looks at the whole vertex array, whether or not an index uses each entry; an empty array counts
// as opaque.
bool opaque(const DeviceVertex* vertices, int count) {
    for (int i = 0; i < count; ++i) {
        if (vertices[i].a != 255) return false;
    }
    return true;
}

bool opaque(const Image& image) {
    // Pixels are four bytes with alpha last, so the alpha values sit at 3, 7, 11 and so on.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 255) return false;
    }
    return true;
}

// x * y / 255, rounded as SDL's blending rounds it.
int mul255(int x, int y) {
    // Avoids a division: for 255 * 255, p is 65026, p >> 8 is 254, and 65280 >> 8 gives 255 again.
    const int p = x * y + 1;
    return (p + (p >> 8)) >> 8;
}

// A quad of one colour whose two triangles cover an axis-aligned rectangle.
struct FlatRect {
    float x0, y0, x1, y1;
    std::uint8_t r, g, b, a;
};

// `q` points at six indices, two triangles. The result is their bounding box and shared colour, or
// nullopt as soon as a colour differs or the shape is not a plain rectangle.
std::optional<FlatRect> flatRect(const DeviceVertex* v, const int* q) {
    FlatRect f{v[q[0]].x, v[q[0]].y, v[q[0]].x, v[q[0]].y,
               v[q[0]].r, v[q[0]].g, v[q[0]].b, v[q[0]].a};
    for (int k = 0; k < 6; ++k) {
        const DeviceVertex& p = v[q[k]];
        if (p.r != f.r || p.g != f.g || p.b != f.b || p.a != f.a) return std::nullopt;
        f.x0 = std::min(f.x0, p.x), f.y0 = std::min(f.y0, p.y);
        f.x1 = std::max(f.x1, p.x), f.y1 = std::max(f.y1, p.y);
    }
    // Every corner of the two triangles is a corner of the rectangle, and their areas add up to
    // it (not two triangles folded over one half).
    double area = 0;
    for (int t = 0; t < 6; t += 3) {
        const DeviceVertex &a = v[q[t]], &b = v[q[t + 1]], &c = v[q[t + 2]];
        // Half the cross product of two edges is a triangle's area; abs makes the winding
        // irrelevant.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    for (int k = 0; k < 6; ++k) {
        const DeviceVertex& p = v[q[k]];
        if ((p.x != f.x0 && p.x != f.x1) || (p.y != f.y0 && p.y != f.y1)) return std::nullopt;
    }
    // For a 100 by 50 box two proper halves add up to 5000, while a triangle collapsed to a line
    // adds nothing and leaves 2500. Half a square pixel is allowed for float rounding.
    if (std::abs(area - double(f.x1 - f.x0) * double(f.y1 - f.y0)) > 0.5) return std::nullopt;
    return f;
}

}  // namespace

// A non-null `target` marks an offscreen device and is freed by it, whatever `ownsRenderer` says.
// Only a software renderer counts as keeping its pixels, which is what permits partial frames and
// moved rows.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* target, bool ownsRenderer)
    : renderer_(renderer), target_(target), ownsRenderer_(ownsRenderer) {
    SDL_RendererInfo info;
    keepsFrame_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The order matters: textures belong to the renderer, and a software renderer draws into the
// surface, so the surface goes last.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, tex] : textures_)
        SDL_DestroyTexture(tex);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

int SdlRenderDevice::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderDevice::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

DeviceTexture SdlRenderDevice::createTexture(const Image& image) {
    // 0 is also the "no texture" handle, so a draw with the result of a failed creation takes the
    // flat colour path.
    if (image.empty()) return 0;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!tex) {
        logLine("Render", "createTexture", SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_UpdateTexture(tex, nullptr, image.pixels.data(), image.width * 4);
    // texturesLost leaves this counter alone, so a handle from before a reset does not come to
    // name a newer texture.
    DeviceTexture id = nextId_++;
    textures_[id] = tex;
    // The pixels are scanned once per upload, so a draw needs only a set lookup.
    if (opaque(image)) opaqueTextures_.insert(id);
    ++texturesCreated_;
    return id;
}

void SdlRenderDevice::updateTexture(DeviceTexture texture, const Image& image) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    // A texture keeps the size it was created with; a picture of another size is ignored and the
    // old contents stay.
    if (w != image.width || h != image.height) return;
    SDL_UpdateTexture(it->second, nullptr, image.pixels.data(), image.width * 4);
    // The set has to follow the new pixels, or drawTriangles would copy a picture that now has
    // transparent parts without blending it.
    if (opaque(image)) {
        opaqueTextures_.insert(texture);
    } else {
        opaqueTextures_.erase(texture);
    }
}

void SdlRenderDevice::destroyTexture(DeviceTexture texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
    opaqueTextures_.erase(texture);
}

void SdlRenderDevice::texturesLost() {
    // Their contents are gone; they are made again from the pictures.
    for (auto& [id, tex] : textures_)
        SDL_DestroyTexture(tex);
    textures_.clear();
    opaqueTextures_.clear();
    // The base class raises the reset count, which tells the renderer to upload its pictures
    // again.
    RenderDevice::texturesLost();
}

void SdlRenderDevice::beginFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 const PixelRect* area) {
    ++frames_;
    drawCalls_ = 0;
    // An area is honoured only where the old pixels survive; on other devices the whole window is
    // cleared and has to be drawn.
    partial_ = area && keepsFrame_;
    shown_.clear();
    // Kept for addArea, which clears later strips of the same frame to this colour.
    clear_ = {r, g, b, 255};
    if (partial_) {
        addArea(*area);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::addArea(const PixelRect& area) {
    if (!partial_) return;  // a whole frame is drawn and shown whole already
    // The newest area replaces the previous one as the drawing limit, while shown_ collects them
    // all for endFrame.
    area_ = {area.x, area.y, area.w, area.h};
    shown_.push_back(area_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderSetClipRect(renderer_, &area_);
    // A filled rectangle is used because SDL_RenderClear ignores the clip and would wipe the
    // pixels being kept.
    SDL_RenderFillRect(renderer_, &area_);
}

bool SdlRenderDevice::moveArea(const PixelRect& area, int by) {
    if (!keepsFrame_ || area.w <= 0 || area.h <= 0) return false;
    SDL_Window* window = target_ ? nullptr : SDL_RenderGetWindow(renderer_);
    SDL_Surface* surface = target_ ? target_ : window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return false;
    // Source and destination rows must both fit. With y 100, height 50 and `by` 20, rows 80 to 129
    // are copied to 100 to 149, so the checks see 80 at the top and 150 at the bottom.
    if (area.x < 0 || area.x + area.w > surface->w || std::min(area.y, area.y - by) < 0 ||
        std::max(area.y, area.y - by) + area.h > surface->h)
        return false;
    SDL_RenderFlush(renderer_);  // what is queued lands on the pixels before they move
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const int bytes = surface->format->BytesPerPixel;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    auto row = [&](int y) {
        // Rows are stepped by pitch, which can be larger than the width times the bytes per pixel.
        return pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch +
               static_cast<std::ptrdiff_t>(area.x) * bytes;
    };
    const std::size_t length = static_cast<std::size_t>(area.w) * bytes;
    // Rows moving down are copied from the bottom up, so no source row is written first.
    for (int k = 0; k < area.h; ++k) {
        // With `by` 20 in that example, row 149 is written first, from row 129. Moving up starts
        // at the top row for the same reason.
        const int y = by > 0 ? area.y + area.h - 1 - k : area.y + k;
        std::memmove(row(y), row(y - by), length);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // beginFrame empties shown_, so the moved rectangle waits here until endFrame.
    moved_ = {area.x, area.y, area.w, area.h};
    return true;
}

void SdlRenderDevice::setClip(const PixelRect* clip) {
    if (!clip) {
        // Within a partial frame, lifting the clip goes back to the current area, not to the whole
        // window.
        SDL_RenderSetClipRect(renderer_, partial_ ? &area_ : nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    // No overlap becomes an empty rectangle; passing nullptr instead would remove the limit
    // altogether.
    if (partial_ && !SDL_IntersectRect(&rect, &area_, &rect)) rect = {0, 0, 0, 0};
    if (rect.w <= 0 || rect.h <= 0) rect = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::drawTriangles(DeviceTexture texture, BlendMode blend,
                                    const DeviceVertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture == 0) {
        drawFlat(mode, vertices, vertexCount, indices, indexCount);
        return;
    }
    auto it = textures_.find(texture);
    // An unknown handle, such as one from before a reset, draws nothing and is not counted.
    if (it == textures_.end()) return;
    SDL_Texture* tex = it->second;
    // An opaque picture at full alpha covers what is below: copied, not blended (the same
    // picture, without the software renderer's blending of every pixel).
    if (mode == SDL_BLENDMODE_BLEND && opaqueTextures_.count(texture) &&
        opaque(vertices, vertexCount)) {
        mode = SDL_BLENDMODE_NONE;
    }
    // The blend mode is stored on the texture, so it is set for each draw; an earlier draw may
    // have left another one.
    SDL_SetTextureBlendMode(tex, mode);
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indices, indexCount);
    ++drawCalls_;
}

// Flat colour: opaque triangles are written, not blended (the software renderer blends every
// pixel of a blended fill, even at full alpha), and a translucent rectangle drawn right on an
// opaque one of one colour is written in the colour the two make together (a screen's tint
// over its background: one write instead of a blend of every pixel).
void SdlRenderDevice::drawFlat(int blendMode, const DeviceVertex* vertices, int vertexCount,
                               const int* indices, int indexCount) {
    const auto mode = static_cast<SDL_BlendMode>(blendMode);
    // Colours may be rewritten below and the caller's vertices are const, so the work is done on a
    // copy. The positions in it stay the same and the indices still fit.
    flat_.assign(vertices, vertices + vertexCount);
    // Merging works on groups of six indices and on alpha blending only; other input goes straight
    // to the runs below.
    if (mode == SDL_BLENDMODE_BLEND && indexCount % 6 == 0) {
        std::optional<FlatRect> under;
        for (int q = 0; q < indexCount; q += 6) {
            std::optional<FlatRect> rect = flatRect(flat_.data(), indices + q);
            if (rect && rect->a == 255) {
                // An opaque rectangle becomes the known background for the quad that follows it.
                under = rect;
                continue;
            }
            // The tint has to lie wholly inside the background, since any part outside would cover
            // pixels of unknown colour.
            if (rect && under && rect->x0 >= under->x0 && rect->x1 <= under->x1 &&
                rect->y0 >= under->y0 && rect->y1 <= under->y1) {
                const int a = rect->a;
                auto over = [a](int src, int dst) {
                    // Black at alpha 128 over white gives 0 + mul255(255, 127) = 127, which is
                    // then stored with alpha 255.
                    return static_cast<std::uint8_t>(mul255(src, a) + mul255(dst, 255 - a));
                };
                const std::uint8_t r = over(rect->r, under->r), g = over(rect->g, under->g),
                                   b = over(rect->b, under->b);
                for (int k = 0; k < 6; ++k) {
                    DeviceVertex& p = flat_[static_cast<std::size_t>(indices[q + k])];
                    p.r = r, p.g = g, p.b = b, p.a = 255;
                }
            }
            under.reset();  // what is below the next one is no longer one colour
        }
    }
    // Runs of whole triangles that are opaque, or not, each drawn in its mode.
    auto opaqueTriangle = [&](int t) {
        return flat_[static_cast<std::size_t>(indices[t])].a == 255 &&
               flat_[static_cast<std::size_t>(indices[t + 1])].a == 255 &&
               flat_[static_cast<std::size_t>(indices[t + 2])].a == 255;
    };
    // Runs keep the drawing order. A translucent quad followed by an opaque one makes two calls,
    // indices 0 to 5 blended and 6 to 11 written; in additive mode everything is one run. One or
    // two leftover indices are not drawn.
    for (int start = 0; start + 2 < indexCount;) {
        const bool solid = mode == SDL_BLENDMODE_BLEND && opaqueTriangle(start);
        int end = start + 3;
        while (end + 2 < indexCount &&
               (mode == SDL_BLENDMODE_BLEND && opaqueTriangle(end)) == solid)
            end += 3;
        SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : mode);
        SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(flat_.data()),
                           vertexCount, indices + start, end - start);
        ++drawCalls_;
        start = end;
    }
}

void SdlRenderDevice::endFrame() {
    // An offscreen surface has no window to update, so only the pending move is dropped.
    if (target_) {
        moved_ = {};
        return;
    }
    // The window is looked up for partial frames only; a whole frame falls through to
    // SDL_RenderPresent.
    SDL_Window* window = partial_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window) {
        // What SDL_RenderPresent does for the software renderer, for the drawn part only.
        SDL_RenderFlush(renderer_);
        // Moved rows changed on the surface without being drawn, so they would stay stale on
        // screen if they were not listed too.
        if (moved_.w > 0 && moved_.h > 0) shown_.push_back(moved_);
        SDL_UpdateWindowSurfaceRects(window, shown_.data(), static_cast<int>(shown_.size()));
        moved_ = {};
        return;
    }
    moved_ = {};
    SDL_RenderPresent(renderer_);
}

std::optional<Image> SdlRenderDevice::readPixels() {
    Image img(width(), height());
    // Zero width or height leaves nothing to read.
    if (img.empty()) return std::nullopt;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                             img.width * 4) != 0) {
        logLine("Render", "readPixels", SDL_GetError());
        return std::nullopt;
    }
    return img;
}

// Does not return null: if SDL refuses the surface or the renderer, the caller gets the counting
// device, whose readPixels yields nullopt.
std::unique_ptr<RenderDevice> createSoftwareRenderDevice(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logLine("Render", "software", SDL_GetError());
        return createNullRenderDevice(width, height);
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logLine("Render", "software", SDL_GetError());
        // No device has taken the surface over yet, so it is freed here.
        SDL_FreeSurface(surface);
        return createNullRenderDevice(width, height);
    }
    // From here on the device owns both the renderer and the surface.
    return std::make_unique<SdlRenderDevice>(renderer, surface, true);
}

namespace {

// Keeps the counters without touching SDL. It inherits keepsFrame and moveArea, which both answer
// false, so callers are told to draw whole frames.
class NullRenderDevice final : public RenderDevice {
  public:
    NullRenderDevice(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    DeviceTexture createTexture(const Image&) override {
        ++texturesCreated_;
        // Numbering starts at 1 because 0 means "no texture". Even an empty image gets a handle,
        // unlike on the SDL device.
        return next_++;
    }
    void updateTexture(DeviceTexture, const Image&) override {}
    void destroyTexture(DeviceTexture) override {}
    void beginFrame(std::uint8_t, std::uint8_t, std::uint8_t, const PixelRect*) override {
        ++frames_;
        drawCalls_ = 0;
    }
    void setClip(const PixelRect*) override {}
    void drawTriangles(DeviceTexture, BlendMode, const DeviceVertex*, int, const int*,
                       int) override {
        // Counts one for each request, while the SDL device may split one flat request into
        // several draw calls.
        ++drawCalls_;
    }
    void endFrame() override {}
    std::optional<Image> readPixels() override { return std::nullopt; }

  private:
    int w_, h_;
    DeviceTexture next_ = 1;
};

}  // namespace

std::unique_ptr<RenderDevice> createNullRenderDevice(int width, int height) {
    return std::make_unique<NullRenderDevice>(width, height);
}

}  // namespace hl
