#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hl {

// RenderDevice on an SDL renderer. With `target` it draws offscreen into that surface (which it
// then owns); otherwise it presents to the renderer's window. SDL's software renderer draws into
// a surface that keeps its pixels, so it draws and shows parts of frames (the window's part goes
// to the screen with SDL_UpdateWindowSurfaceRects).
class SdlRenderDevice final : public RenderDevice {
  public:
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* target, bool ownsRenderer);
    ~SdlRenderDevice() override;

    int width() const override;
    int height() const override;
    DeviceTexture createTexture(const Image& image) override;
    void updateTexture(DeviceTexture texture, const Image& image) override;
    void destroyTexture(DeviceTexture texture) override;
    void beginFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b, const PixelRect* area) override;
    bool moveArea(const PixelRect& area, int by) override;
    void addArea(const PixelRect& area) override;
    void setClip(const PixelRect* clip) override;
    void drawTriangles(DeviceTexture texture, BlendMode blend, const DeviceVertex* vertices,
                       int vertexCount, const int* indices, int indexCount) override;
    void endFrame() override;
    std::optional<Image> readPixels() override;
    void texturesLost() override;
    bool keepsFrame() const override { return keepsFrame_; }

  private:
    void drawFlat(int mode, const DeviceVertex* vertices, int vertexCount, const int* indices,
                  int indexCount);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    bool ownsRenderer_;
    bool keepsFrame_ = false;      // SDL's software renderer: an offscreen surface or the window's
    bool partial_ = false;         // this frame draws its areas only
    SDL_Rect area_{};              // the area drawn now
    std::vector<SDL_Rect> shown_;  // every area of this frame, shown when it ends
    SDL_Color clear_{};            // this frame's colour under everything
    SDL_Rect moved_{};             // rows moved since the last frame was shown, shown with the next
    std::map<DeviceTexture, SDL_Texture*> textures_;
    std::set<DeviceTexture> opaqueTextures_;  // no pixel with alpha below 255
    std::vector<DeviceVertex> flat_;          // flat colour triangles as drawn
    DeviceTexture nextId_ = 1;
};

}  // namespace hl
