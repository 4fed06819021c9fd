#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hl {
namespace {

bool empty(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

std::uint64_t mixVertex(std::uint64_t h, const DeviceVertex& v) {
    std::uint64_t words[3] = {};
    static_assert(sizeof(DeviceVertex) <= sizeof(words));
    std::memcpy(words, &v, sizeof v);
    return mix(mix(mix(h, words[0]), words[1]), words[2]);
}

}  // namespace

Renderer::Renderer(RenderDevice& device) : device_(device) {}

Renderer::~Renderer() {
    for (auto& [id, up] : uploaded_)
        device_.destroyTexture(up.handle);
}

void Renderer::setView(float scale, float pixelHeight) {
    if (scale != scale_ || pixelHeight != pixelHeight_) whole_ = true;
    scale_ = scale;
    pixelHeight_ = pixelHeight;
}

DeviceTexture Renderer::textureFor(const Texture& texture) {
    Uploaded& up = uploaded_[texture.id()];
    if (up.handle == 0) {
        up.handle = device_.createTexture(texture.image());
        up.version = texture.version();
        // The device keeps its own copy: a picture read from a file drops its pixels.
        if (up.handle != 0) texture.dropPixels();
    } else if (up.version != texture.version()) {
        device_.updateTexture(up.handle, texture.image());
        up.version = texture.version();
    }
    up.lastFrame = frame_;
    return up.handle;
}

void Renderer::releaseUnused() {
    constexpr std::uint64_t kKeepFrames = 600;
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            device_.destroyTexture(it->second.handle);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::transform(const DrawList& list) {
    const auto& src = list.vertices();
    vertices_.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const Vertex& v = src[i];
        // Snapped to whole pixels: the software rasteriser leaves hairline gaps between quads
        // that meet at a fractional edge.
        float x = std::round(v.pos.x * scale_);
        float y = std::round(pixelHeight_ - v.pos.y * scale_);
        vertices_[i] = DeviceVertex{x, y, v.color.r, v.color.g, v.color.b, v.color.a, v.u, v.v};
    }
    const auto& idx = list.indices();
    indices_.assign(idx.begin(), idx.end());
}

PixelRect Renderer::pixelClip(const DrawList& list, int clip) const {
    const Rect& r = list.clips()[static_cast<std::size_t>(clip)];
    PixelRect px;
    px.x = static_cast<int>(std::floor(r.minX() * scale_));
    px.y = static_cast<int>(std::floor(pixelHeight_ - r.maxY() * scale_));
    px.w = static_cast<int>(std::ceil(r.maxX() * scale_)) - px.x;
    px.h = static_cast<int>(std::ceil(pixelHeight_ - r.minY() * scale_)) - px.y;
    return px;
}

// Hashes every triangle of the frame with its texture, blend and clip, keeps the pixels each can
// touch, and returns the rectangle around those that differ from the previous frame's: the
// triangles before the first difference and after the last are the same in both, so every pixel
// outside that rectangle is too.
PixelRect Renderer::findDamage(const DrawList& list, Color3B clear) {
    const PixelRect screen{0, 0, device_.width(), device_.height()};
    drawn_.clear();
    commandBoxes_.clear();
    clipBoxes_.clear();
    const int commandCount = static_cast<int>(list.commands().size());
    // Only a device that keeps its pixels can move them: the shapes are for finding a scroll.
    const bool shapes = device_.keepsFrame();
    for (int c = 0; c < commandCount; ++c) {
        const DrawCommand& cmd = list.commands()[static_cast<std::size_t>(c)];
        PixelRect clip = screen;
        std::uint64_t base =
            mix(cmd.texture ? cmd.texture->id() : 0, cmd.texture ? cmd.texture->version() : 0);
        base = mix(base, static_cast<std::uint64_t>(cmd.blend));
        if (cmd.clip >= 0) {
            clip = intersect(screen, pixelClip(list, cmd.clip));
            base = mix(base, (static_cast<std::uint64_t>(clip.x) << 32) ^
                                 static_cast<std::uint32_t>(clip.y));
            base = mix(base, (static_cast<std::uint64_t>(clip.w) << 32) ^
                                 static_cast<std::uint32_t>(clip.h));
        }
        clipBoxes_.push_back(clip);
        PixelRect commandBox;
        for (std::uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            std::uint64_t look = base, shape = base;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            const float top = vertices_[cmd.firstVertex + indices_[cmd.firstIndex + i]].y;
            for (std::uint32_t k = 0; k < 3; ++k) {
                DeviceVertex v = vertices_[cmd.firstVertex + indices_[cmd.firstIndex + i + k]];
                look = mixVertex(look, v);
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
                if (!shapes) continue;
                v.y -= top;
                shape = mixVertex(shape, v);
            }
            // A pixel of margin: the rasteriser's rounding at the edges.
            PixelRect box{static_cast<int>(std::floor(x0)) - 1,
                          static_cast<int>(std::floor(y0)) - 1, 0, 0};
            box.w = static_cast<int>(std::ceil(x1)) + 1 - box.x;
            box.h = static_cast<int>(std::ceil(y1)) + 1 - box.y;
            box = intersect(box, clip);
            drawn_.push_back({look, shape, top, box, c, cmd.firstIndex + i});
            commandBox = unite(commandBox, box);
        }
        commandBoxes_.push_back(commandBox);
    }

    // A frame equal to the one before draws nothing, on any device; a part of one is drawn again
    // only where the device kept the rest.
    const bool comparable = !whole_ && device_.resets() == resets_ && screen.w == lastWidth_ &&
                            screen.h == lastHeight_ && clear.r == lastClear_.r &&
                            clear.g == lastClear_.g && clear.b == lastClear_.b;
    whole_ = false;
    lastClear_ = clear;
    lastWidth_ = screen.w;
    lastHeight_ = screen.h;
    compared_ = comparable;
    if (!comparable) return screen;

    std::size_t front = 0;
    const std::size_t shorter = std::min(drawn_.size(), previous_.size());
    while (front < shorter && drawn_[front].look == previous_[front].look)
        ++front;
    std::size_t back = 0;
    while (back < shorter - front &&
           drawn_[drawn_.size() - 1 - back].look == previous_[previous_.size() - 1 - back].look)
        ++back;
    PixelRect damage;
    for (std::size_t i = front; i + back < drawn_.size(); ++i)
        damage = unite(damage, drawn_[i].box);
    for (std::size_t i = front; i + back < previous_.size(); ++i)
        damage = unite(damage, previous_[i].box);
    front_ = front;
    back_ = back;
    damage = intersect(damage, screen);
    if (empty(damage)) return {};
    return device_.keepsFrame() ? damage : screen;
}

// Whether the triangle shows its picture at another size than the picture's own pixels.
bool Renderer::stretched(const DrawList& list, const Drawn& triangle) const {
    const DrawCommand& cmd = list.commands()[static_cast<std::size_t>(triangle.command)];
    if (!cmd.texture) return false;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f,
          v1 = -1e9f;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const DeviceVertex& v = vertices_[cmd.firstVertex + indices_[triangle.first + k]];
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
        y1 = std::max(y1, v.y);
        u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u),
        v1 = std::max(v1, v.v);
    }
    const float w = (u1 - u0) * static_cast<float>(cmd.texture->width());
    const float h = (v1 - v0) * static_cast<float>(cmd.texture->height());
    return std::abs(w - (x1 - x0)) > 0.01f || std::abs(h - (y1 - y0)) > 0.01f;
}

// Whether the triangle is half of a one-colour rectangle without a picture that covers `area`
// (a screen's background or its tint): the same colour wherever a moved row lands.
bool Renderer::coversInOneColour(const DrawList& list, const Drawn& triangle,
                                 const PixelRect& area) const {
    const DrawCommand& cmd = list.commands()[static_cast<std::size_t>(triangle.command)];
    if (cmd.texture) return false;
    const PixelRect& clip = clipBoxes_[static_cast<std::size_t>(triangle.command)];
    const PixelRect inClip = intersect(clip, area);
    if (!empty(area) && (inClip.w != area.w || inClip.h != area.h)) return false;
    const std::uint32_t begin = cmd.firstIndex, end = cmd.firstIndex + cmd.indexCount;
    for (std::uint32_t start : {triangle.first, triangle.first - 3}) {
        if (start < begin || start + 6 > end || start > triangle.first) continue;
        const DeviceVertex* v = vertices_.data() + cmd.firstVertex;
        const int* q = indices_.data() + start;
        const DeviceVertex& a = v[q[0]];
        float x0 = a.x, y0 = a.y, x1 = a.x, y1 = a.y;
        bool same = true;
        for (int k = 0; k < 6 && same; ++k) {
            const DeviceVertex& p = v[q[k]];
            same = p.r == a.r && p.g == a.g && p.b == a.b && p.a == a.a;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        if (!same) continue;
        // Every corner is one of the rectangle's, and the two triangles' areas make it whole.
        double sum = 0;
        for (int t = 0; t < 6; t += 3) {
            const DeviceVertex &p = v[q[t]], &m = v[q[t + 1]], &n = v[q[t + 2]];
            sum += std::abs((m.x - p.x) * (n.y - p.y) - (n.x - p.x) * (m.y - p.y)) / 2.0;
        }
        bool corners = true;
        for (int k = 0; k < 6; ++k) {
            const DeviceVertex& p = v[q[k]];
            corners = corners && (p.x == x0 || p.x == x1) && (p.y == y0 || p.y == y1);
        }
        if (!corners || std::abs(sum - double(x1 - x0) * double(y1 - y0)) > 0.5) continue;
        if (x0 <= float(area.x) && y0 <= float(area.y) && x1 >= float(area.x + area.w) &&
            y1 >= float(area.y + area.h))
            return true;
    }
    return false;
}

// A frame whose differing triangles are all the last frame's, in one clip, moved by the same
// whole number of rows: the clip's rows that the moved pixels fill correctly (nothing drawn on
// them but the moved triangles and one-colour rectangles over the whole clip) are moved, the rest
// drawn.
std::optional<Renderer::Scroll> Renderer::findScroll(const DrawList& list,
                                                     const PixelRect& damage) const {
    if (!compared_ || !device_.keepsFrame() || drawn_.size() != previous_.size() ||
        front_ + back_ >= drawn_.size() || empty(damage))
        return std::nullopt;
    const std::size_t end = drawn_.size() - back_;
    int by = 0;
    int clipCommand = -1;
    for (std::size_t i = front_; i < end; ++i) {
        const Drawn &now = drawn_[i], &before = previous_[i];
        if (empty(now.box) && empty(before.box)) continue;  // outside its clip in both
        if (now.shape != before.shape) return std::nullopt;
        const int moved = static_cast<int>(now.top - before.top);
        if (static_cast<float>(moved) != now.top - before.top || moved == 0) return std::nullopt;
        if (clipCommand < 0) {
            clipCommand = now.command;
            by = moved;
        }
        const PixelRect &a = clipBoxes_[static_cast<std::size_t>(now.command)],
                        &b = clipBoxes_[static_cast<std::size_t>(clipCommand)];
        if (moved != by || list.commands()[static_cast<std::size_t>(now.command)].clip < 0 ||
            a.x != b.x || a.y != b.y || a.w != b.w || a.h != b.h)
            return std::nullopt;
    }
    if (clipCommand < 0) return std::nullopt;
    const PixelRect clip = clipBoxes_[static_cast<std::size_t>(clipCommand)];
    if (empty(clip) || std::abs(by) >= clip.h) return std::nullopt;

    // Rows of the clip that may take moved pixels: those whose source row is in the clip too,
    // less the rows where a triangle that did not move touches them, now or before the move.
    std::vector<std::pair<int, int>> blocked;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        if (i == front_) i = end;
        if (i >= drawn_.size()) break;
        const Drawn& t = drawn_[i];
        const PixelRect over = intersect(t.box, clip);
        if (empty(over)) continue;
        // One colour over the whole clip, below the list or over it (a veil), is the same on
        // every row.
        if (coversInOneColour(list, t, clip)) continue;
        blocked.emplace_back(over.y, over.y + over.h);
        blocked.emplace_back(over.y + by, over.y + over.h + by);
    }
    std::sort(blocked.begin(), blocked.end());
    const int lo = clip.y + std::max(by, 0), hi = clip.y + clip.h + std::min(by, 0);
    int bestTop = 0, bestBottom = 0, at = lo;
    for (std::size_t k = 0; k <= blocked.size(); ++k) {
        const int until = k < blocked.size() ? std::min(blocked[k].first, hi) : hi;
        if (until - at > bestBottom - bestTop) bestTop = at, bestBottom = until;
        if (k < blocked.size()) at = std::max(at, blocked[k].second);
        if (at >= hi) break;
    }
    // A stretched picture that a strip's edge cuts would be sampled from another start than in
    // a whole frame (SDL clips a scaled copy by moving its source): the strip takes all of it.
    std::vector<PixelRect> stretchedBoxes;
    for (std::size_t i = front_; i < end; ++i) {
        if (!empty(drawn_[i].box) && stretched(list, drawn_[i]))
            stretchedBoxes.push_back(drawn_[i].box);
    }
    int top = bestTop, bottom = bestBottom;
    for (bool grew = true; grew && top < bottom;) {
        grew = false;
        for (const PixelRect& box : stretchedBoxes) {
            const int y0 = box.y, y1 = box.y + box.h;
            if (top > clip.y && y0 < top && y1 > top)
                top = std::min(y1, clip.y + clip.h), grew = true;
            if (bottom < clip.y + clip.h && y0 < bottom && y1 > bottom)
                bottom = std::max(y0, clip.y), grew = true;
        }
    }
    // Not worth it when little of the clip would move.
    if (bottom - top < clip.h / 4) return std::nullopt;
    Scroll scroll;
    scroll.moved = {clip.x, top, clip.w, bottom - top};
    scroll.by = by;
    if (top > clip.y) scroll.strips.push_back({clip.x, clip.y, clip.w, top - clip.y});
    if (bottom < clip.y + clip.h)
        scroll.strips.push_back({clip.x, bottom, clip.w, clip.y + clip.h - bottom});
    return scroll;
}

bool Renderer::submit(const DrawList& list, Color3B clear) {
    ++frame_;
    if (device_.resets() != resets_) {
        // The device lost its textures: every picture goes up again (read again from its file).
        whole_ = true;
        uploaded_.clear();
    }
    transform(list);
    damage_ = findDamage(list, clear);
    resets_ = device_.resets();
    std::optional<Scroll> scroll = findScroll(list, damage_);
    std::swap(drawn_, previous_);
    moved_ = {};
    moveBy_ = 0;
    if (empty(damage_)) return false;

    if (scroll && device_.moveArea(scroll->moved, scroll->by)) {
        moved_ = scroll->moved;
        moveBy_ = scroll->by;
        damage_ = moved_;
        for (const PixelRect& strip : scroll->strips)
            damage_ = unite(damage_, strip);
        drawAreas(list, clear, scroll->strips);
    } else {
        drawAreas(list, clear, {&damage_, 1});
    }
    if (frame_ % 60 == 0) releaseUnused();
    return true;
}

// One frame of the device, however many areas it draws: they are shown together when it ends.
// A scroll has a strip on at least one side of its moved rows (they moved by a row or more).
void Renderer::drawAreas(const DrawList& list, Color3B clear, std::span<const PixelRect> areas) {
    const PixelRect& first = areas.front();
    const bool whole = first.w == device_.width() && first.h == device_.height();
    device_.beginFrame(clear.r, clear.g, clear.b, whole ? nullptr : &first);
    for (std::size_t a = 0; a < areas.size(); ++a) {
        if (a > 0) device_.addArea(areas[a]);
        drawCommands(list, areas[a]);
    }
    device_.endFrame();
}

void Renderer::drawCommands(const DrawList& list, const PixelRect& area) {
    int currentClip = -2;
    const auto& commands = list.commands();
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const DrawCommand& cmd = commands[c];
        if (cmd.indexCount == 0) continue;
        if (empty(intersect(commandBoxes_[c], area))) {
            // Not drawn again, but still on screen: its texture stays on the device.
            if (cmd.texture) {
                auto it = uploaded_.find(cmd.texture->id());
                if (it != uploaded_.end()) it->second.lastFrame = frame_;
            }
            continue;
        }
        if (cmd.clip != currentClip) {
            currentClip = cmd.clip;
            if (cmd.clip < 0) {
                device_.setClip(nullptr);
            } else {
                const PixelRect px = pixelClip(list, cmd.clip);
                device_.setClip(&px);
            }
        }
        DeviceTexture tex = cmd.texture ? textureFor(*cmd.texture) : 0;
        if (cmd.texture && tex == 0) continue;
        device_.drawTriangles(tex, cmd.blend, vertices_.data() + cmd.firstVertex,
                              static_cast<int>(cmd.vertexCount), indices_.data() + cmd.firstIndex,
                              static_cast<int>(cmd.indexCount));
    }
}

}  // namespace hl
