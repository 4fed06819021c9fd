/*
 * Draws solid colour layers, one plain and one with holes. Both take their fill from the colour
 * and opacity in the draw state and start at the visible size. HoleLayer gathers rectangles and
 * picture masks, then on each draw divides its area into cells along the hole edges and fills
 * those left uncovered. A picture hole leaves its whole rectangle out of that fill, and its mask
 * is drawn there afterwards in the same colour.
 */
#include "engine/node/LayerColor.h"

#include <algorithm>
#include <set>

#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"

namespace hl {
namespace {

// Falls back to 640 x 1136 when no engine is running, so layers can still be built with a usable
// size.
Size visibleArea() {
    Engine* engine = nodeEngine();
    return engine ? engine->director().visibleSize() : Size(640, 1136);
}

void flatQuad(DrawList& list, const Affine& world, const Rect& r, Color4B color) {
    // Empty or fully transparent rectangles add nothing to the draw list.
    if (r.empty() || color.a == 0) return;
    Vertex q[4];
    const Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (int i = 0; i < 4; ++i) {
        q[i].pos = world.apply(corners[i]);
        q[i].color = color;
    }
    list.addQuad(nullptr, BlendMode::Alpha, q);
}

Color4B layerColor(const Node& node, const DrawState& state) {
    (void)node;
    return {state.color.r, state.color.g, state.color.b, state.opacity};
}

}  // namespace

LayerColor::LayerColor() {
    // Read once at construction; the sized create overload replaces it afterwards.
    contentSize_ = visibleArea();
    // The layer's colour is its fill; it does not tint what is laid on it.
    setCascadeColorEnabled(false);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    auto l = std::make_shared<LayerColor>();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto l = create(color);
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Size s = getContentSize();
    flatQuad(list, world, {0, 0, s.width, s.height}, layerColor(*this, state));
}

HoleLayer::HoleLayer() {
    contentSize_ = visibleArea();
    setCascadeColorEnabled(false);
}

std::shared_ptr<HoleLayer> HoleLayer::create(Color4B color) {
    auto l = std::make_shared<HoleLayer>();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

void HoleLayer::addRectHole(const Rect& hole) {
    // Holes are in the layer's own coordinates and may overlap, since draw tests each cell against
    // all of them.
    rects_.push_back(hole);
    markDirty();
}

// `center` is in layer coordinates and `scale` multiplies the frame's size. If there is no engine
// or the reference does not resolve, no hole is added.
void HoleLayer::addPictureHole(const std::string& reference, Vec2 center, float scale) {
    Engine* engine = nodeEngine();
    if (!engine) return;
    auto frame = engine->spriteFrames().resolve(reference);
    if (!frame || !frame->texture) return;
    // The mask is cut from the frame's own pixels so a sheet frame works as well as a file.
    Image cut(frame->w, frame->h);
    const Image& src = frame->texture->image();
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            // A rotated frame lies on its side in the sheet, so rows of the cut come from sheet
            // columns. For a frame at 100, 50 with h 10, cut pixel x 5, y 2 is read from 100 + 7,
            // 50 + 5.
            int tx = frame->rotated ? frame->x + (frame->h - 1 - y) : frame->x + x;
            int ty = frame->rotated ? frame->y + x : frame->y + y;
            // Pixels that fall outside the sheet are skipped to keep the read within the source
            // image.
            if (tx < 0 || ty < 0 || tx >= src.width || ty >= src.height) continue;
            std::copy_n(src.at(tx, ty), 4, cut.at(x, y));
        }
    }
    // The prefix keeps the cut apart from a texture stored under the plain reference.
    auto picture = engine->textures().add("hole:" + reference, std::move(cut));
    Picture p;
    p.mask = engine->textures().inverseMask(picture, 255);
    float w = static_cast<float>(frame->w) * scale, h = static_cast<float>(frame->h) * scale;
    p.area = Rect(center.x - w / 2, center.y - h / 2, w, h);
    pictures_.push_back(p);
    markDirty();
}

void HoleLayer::clearHoles() {
    rects_.clear();
    pictures_.clear();
    markDirty();
}

void HoleLayer::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Size s = getContentSize();
    Rect bounds(0, 0, s.width, s.height);
    // Picture areas join the rectangles only in this local copy, so rects_ does not grow from draw
    // to draw.
    std::vector<Rect> holes = rects_;
    for (const auto& p : pictures_)
        holes.push_back(p.area);
    // Split the layer along every hole edge and draw the cells no hole covers, merged along rows.
    std::set<float> xs{0, s.width}, ys{0, s.height};
    for (const Rect& h : holes) {
        // Clipped so that a hole reaching past the layer adds no split lines outside it.
        Rect c = h.intersection(bounds);
        xs.insert({c.minX(), c.maxX()});
        ys.insert({c.minY(), c.maxY()});
    }
    std::vector<float> xv(xs.begin(), xs.end()), yv(ys.begin(), ys.end());
    Color4B color = layerColor(*this, state);
    for (std::size_t j = 0; j + 1 < yv.size(); ++j) {
        float runStart = -1;
        for (std::size_t i = 0; i + 1 < xv.size(); ++i) {
            // Every hole edge inside the layer is a split line, so no hole covers just part of a
            // cell and testing the midpoint decides for all of it.
            Vec2 mid((xv[i] + xv[i + 1]) / 2, (yv[j] + yv[j + 1]) / 2);
            bool covered = std::any_of(holes.begin(), holes.end(),
                                       [mid](const Rect& h) { return h.contains(mid); });
            // -1 means no open run, which works because cell edges start at 0. In a layer 100 wide
            // with a hole from 30 to 60, this row yields two quads, 0 to 30 and 60 to 100.
            if (!covered && runStart < 0) runStart = xv[i];
            if (covered && runStart >= 0) {
                flatQuad(list, world, {runStart, yv[j], xv[i] - runStart, yv[j + 1] - yv[j]},
                         color);
                runStart = -1;
            }
        }
        // Closes a run that reaches the right edge, where no covered cell follows to end it.
        if (runStart >= 0) {
            flatQuad(list, world, {runStart, yv[j], xv.back() - runStart, yv[j + 1] - yv[j]},
                     color);
        }
    }
    for (const auto& p : pictures_) {
        auto frame = SpriteFrame::whole(p.mask);
        drawFrameQuad(list, world, *frame, 0, 0, static_cast<float>(frame->w),
                      static_cast<float>(frame->h), p.area, color);
    }
}

}  // namespace hl
