// The SDL backend of the render device: SDL_RenderGeometry on a window's renderer or on an
// offscreen software renderer. SDL_Vertex and DeviceVertex share one layout, so vertex arrays go
// to SDL without copying.
#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <map>

#include "platform/log/Log.h"
#include "platform/render/SdlRenderDevice.h"

namespace hl {

static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

bool opaque(const DeviceVertex* vertices, int count) {
    for (int i = 0; i < count; ++i) {
        if (vertices[i].a != 255) return false;
    }
    return true;
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* target, bool ownsRenderer)
    : renderer_(renderer), target_(target), ownsRenderer_(ownsRenderer) {
    SDL_RendererInfo info;
    keepsFrame_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
    DeviceTexture id = nextId_++;
    textures_[id] = tex;
    ++texturesCreated_;
    return id;
}

void SdlRenderDevice::updateTexture(DeviceTexture texture, const Image& image) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    if (w != image.width || h != image.height) return;
    SDL_UpdateTexture(it->second, nullptr, image.pixels.data(), image.width * 4);
}

void SdlRenderDevice::destroyTexture(DeviceTexture texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderDevice::texturesLost() {
    // Their contents are gone; they are made again from the pictures.
    for (auto& [id, tex] : textures_)
        SDL_DestroyTexture(tex);
    textures_.clear();
    RenderDevice::texturesLost();
}

void SdlRenderDevice::beginFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 const PixelRect* area) {
    drawCalls_ = 0;
    partial_ = area && keepsFrame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    if (partial_) {
        area_ = {area->x, area->y, area->w, area->h};
        SDL_RenderSetClipRect(renderer_, &area_);
        SDL_RenderFillRect(renderer_, &area_);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::setClip(const PixelRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, partial_ ? &area_ : nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    if (partial_ && !SDL_IntersectRect(&rect, &area_, &rect)) rect = {0, 0, 0, 0};
    if (rect.w <= 0 || rect.h <= 0) rect = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::drawTriangles(DeviceTexture texture, BlendMode blend,
                                    const DeviceVertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    SDL_Texture* tex = nullptr;
    if (texture != 0) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) return;
        tex = it->second;
    }
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        // Opaque flat colour covers what is below: written, not blended, it is the same picture
        // (the software renderer blends every pixel of a blended fill, even at full alpha).
        if (mode == SDL_BLENDMODE_BLEND && opaque(vertices, vertexCount)) mode = SDL_BLENDMODE_NONE;
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indices, indexCount);
    ++drawCalls_;
}

void SdlRenderDevice::endFrame() {
    if (target_) return;
    SDL_Window* window = partial_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window) {
        // What SDL_RenderPresent does for the software renderer, for the drawn part only.
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window, &area_, 1);
        return;
    }
    SDL_RenderPresent(renderer_);
}

std::optional<Image> SdlRenderDevice::readPixels() {
    Image img(width(), height());
    if (img.empty()) return std::nullopt;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                             img.width * 4) != 0) {
        logLine("Render", "readPixels", SDL_GetError());
        return std::nullopt;
    }
    return img;
}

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
        SDL_FreeSurface(surface);
        return createNullRenderDevice(width, height);
    }
    return std::make_unique<SdlRenderDevice>(renderer, surface, true);
}

namespace {

class NullRenderDevice final : public RenderDevice {
  public:
    NullRenderDevice(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    DeviceTexture createTexture(const Image&) override {
        ++texturesCreated_;
        return next_++;
    }
    void updateTexture(DeviceTexture, const Image&) override {}
    void destroyTexture(DeviceTexture) override {}
    void beginFrame(std::uint8_t, std::uint8_t, std::uint8_t, const PixelRect*) override {
        drawCalls_ = 0;
    }
    void setClip(const PixelRect*) override {}
    void drawTriangles(DeviceTexture, BlendMode, const DeviceVertex*, int, const int*,
                       int) override {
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
