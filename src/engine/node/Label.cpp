/*
 * Lays out and draws text, either from the font cache or from a strip of equal cells. Label does
 * its measuring in relayout, which turns text, size, box and alignment into stored lines, glyph
 * positions and a content size; draw only reads that result. Setters that affect the layout
 * therefore end in relayout, while a colour change just marks the node dirty. LabelAtlas keeps no
 * layout and finds each cell from the character code while drawing. Node space has y pointing up,
 * so lines run downwards from the top of the box.
 */
#include "engine/node/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/text/LineBreaker.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Rounds to the nearest whole pixel and never goes below 1: 23.5 gives 24, 0.2 gives 1.
int pixelSizeOf(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

// Fields are filled directly, not through the setters, so the text is laid out once instead of
// once per property.
std::shared_ptr<Label> Label::create(const std::string& text, float fontSize, Size dimensions,
                                     TextHAlign hAlign, TextVAlign vAlign) {
    auto l = std::make_shared<Label>();
    l->text_ = text;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->relayout();
    return l;
}

// The font name is accepted but ignored.
std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string&,
                                                   float fontSize, Size dimensions,
                                                   TextHAlign hAlign, TextVAlign vAlign) {
    return create(text, fontSize, dimensions, hAlign, vAlign);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setTextColor(Color4B color) {
    textColor_ = color;
    // Colour is applied in draw, so the stored glyph positions stay valid and no relayout is
    // needed.
    markDirty();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = height;
    relayout();
}

// An explicit height wins, then the font's own; without an engine it is estimated, for example 28
// for size 20.
float Label::getLineHeight() const {
    if (lineHeight_ > 0) return lineHeight_;
    Engine* engine = nodeEngine();
    return engine ? engine->fonts().lineHeight(pixelSizeOf(fontSize_)) : fontSize_ * 1.4f;
}

void Label::setHorizontalAlignment(TextHAlign align) {
    hAlign_ = align;
    relayout();
}

void Label::setVerticalAlignment(TextVAlign align) {
    vAlign_ = align;
    relayout();
}

int Label::getLineCount() const {
    return static_cast<int>(lines_.size());
}

std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        out.push_back(utf32ToUtf8(l));
    return out;
}

void Label::setContentSize(Size size) {
    // An explicit size is the label's box: the text wraps and aligns inside it.
    dimensions_ = size;
    relayout();
}

void Label::relayout() {
    glyphs_.clear();
    lines_.clear();
    Engine* engine = nodeEngine();
    // Without an engine there are no font metrics: the label is left with no lines or glyphs, and
    // contentSize_ keeps its earlier value.
    if (!engine) return;
    FontCache& fonts = engine->fonts();
    const int px = pixelSizeOf(fontSize_);
    // Line breaking, width measuring and glyph placement share this function, so a line is placed
    // with the same widths it was wrapped by.
    auto advance = [&fonts, px](char32_t c) { return fonts.advance(c, px); };
    lines_ = breakLines(utf8ToUtf32(text_), dimensions_.width, advance);
    // Makes empty text count as zero lines, whatever the breaker returns for it, so its measured
    // height is 0.
    if (text_.empty()) lines_.clear();

    const float lh = getLineHeight();
    const float faceLh = fonts.lineHeight(px);
    std::vector<float> widths;
    float maxW = 0;
    for (const auto& line : lines_) {
        float w = 0;
        for (char32_t c : line)
            w += advance(c);
        widths.push_back(w);
        maxW = std::max(maxW, w);
    }
    const float textH = lh * static_cast<float>(lines_.size());
    // Each side is decided separately: a set dimension is used as it is, otherwise the text size
    // is rounded up, so 57.3 becomes 58.
    Size box(dimensions_.width > 0 ? dimensions_.width : std::ceil(maxW),
             dimensions_.height > 0 ? dimensions_.height : std::ceil(textH));
    contentSize_ = box;
    float top = box.height;
    // With a box 100 high and text 60 high, the first line starts at 100 for Top, 80 for Center
    // and 60 for Bottom.
    if (vAlign_ == TextVAlign::Center) top = box.height - (box.height - textH) / 2;
    if (vAlign_ == TextVAlign::Bottom) top = textH;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        float x = 0;
        if (hAlign_ == TextHAlign::Center) x = (box.width - widths[i]) / 2;
        if (hAlign_ == TextHAlign::Right) x = box.width - widths[i];
        // Extra line height is split evenly above and below the cell. With lh 40, faceLh 30 and
        // top 80, the second line's cell starts at 80 - 40 - 5 = 35.
        float cellTop = top - lh * static_cast<float>(i) - (lh - faceLh) / 2;
        for (char32_t c : lines_[i]) {
            glyphs_.push_back({c, x, cellTop});
            x += advance(c);
        }
    }
    markDirty();
}

void Label::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Engine* engine = nodeEngine();
    if (!engine || glyphs_.empty()) return;
    FontCache& fonts = engine->fonts();
    // Glyphs are rasterised at the window's pixel size so text stays sharp when scaled.
    const float scale = std::max(0.25f, engine->director().viewScale());
    // At size 24 and scale 2 the glyph is rasterised at 48 pixels, and its width and height are
    // divided by 2 below to return to node units.
    const int px = pixelSizeOf(fontSize_ * scale);
    Color4B color{static_cast<std::uint8_t>(textColor_.r * state.color.r / 255),
                  static_cast<std::uint8_t>(textColor_.g * state.color.g / 255),
                  static_cast<std::uint8_t>(textColor_.b * state.color.b / 255),
                  static_cast<std::uint8_t>(textColor_.a * state.opacity / 255)};
    if (color.a == 0) return;
    for (const Glyph& g : glyphs_) {
        const GlyphInfo& info = fonts.glyph(g.cp, px);
        // A glyph without a page is skipped; the others stay in place because their x was fixed in
        // relayout.
        if (!info.page) continue;
        float w = static_cast<float>(info.width) / scale,
              h = static_cast<float>(info.height) / scale;
        Vertex q[4];
        // Corner order is bottom left, bottom right, top left, top right. g.y is the cell's top,
        // so the quad hangs down from it, and v1 belongs to the lower edge.
        const Vec2 corners[4] = {{g.x, g.y - h}, {g.x + w, g.y - h}, {g.x, g.y}, {g.x + w, g.y}};
        const float us[4] = {info.u0, info.u1, info.u0, info.u1};
        const float vs[4] = {info.v1, info.v1, info.v0, info.v0};
        for (int i = 0; i < 4; ++i) {
            q[i].pos = world.apply(corners[i]);
            q[i].color = color;
            q[i].u = us[i];
            q[i].v = vs[i];
        }
        list.addQuad(info.page, BlendMode::Alpha, q);
    }
}

// ---- bitmap font -------------------------------------------------------------------------

std::shared_ptr<LabelAtlas> LabelAtlas::create(const std::string& text,
                                               const std::string& charMapFile, int itemWidth,
                                               int itemHeight, char startChar) {
    auto l = std::make_shared<LabelAtlas>();
    l->setCharMap(charMapFile);
    // The cell size must be set before setString, which computes the content size from it. The
    // minimum of 1 also keeps the divisions in draw from dividing by zero.
    l->itemW_ = std::max(1, itemWidth);
    l->itemH_ = std::max(1, itemHeight);
    l->start_ = startChar;
    l->setString(text);
    return l;
}

void LabelAtlas::setCharMap(const std::string& charMapFile) {
    Engine* engine = nodeEngine();
    // When loading fails, the previous strip stays in use.
    if (auto texture = engine ? engine->textures().load(charMapFile) : nullptr) texture_ = texture;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // One cell per byte: "128" with 29 x 37 cells gives 87 x 37.
    setContentSize(Size(static_cast<float>(itemW_) * static_cast<float>(text.size()),
                        static_cast<float>(itemH_)));
}

void LabelAtlas::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!texture_) return;
    auto frame = SpriteFrame::whole(texture_);
    const int columns = std::max(1, texture_->width() / itemW_);
    const int rows = std::max(1, texture_->height() / itemH_);
    float x = 0;
    for (char ch : text_) {
        // Cells are numbered row by row from start_. With 5 columns of 29 x 37 cells and '0' as
        // start, '7' is index 7: column 2, row 1, so its source begins at 58, 37.
        int index = static_cast<unsigned char>(ch) - static_cast<unsigned char>(start_);
        if (index >= 0 && index < columns * rows) {
            float sx = static_cast<float>((index % columns) * itemW_);
            float sy = static_cast<float>((index / columns) * itemH_);
            drawFrameQuad(
                list, world, *frame, sx, sy, static_cast<float>(itemW_), static_cast<float>(itemH_),
                Rect(x, 0, static_cast<float>(itemW_), static_cast<float>(itemH_)), colorOf(state));
        }
        // The pen moves on even for a character outside the strip, which leaves a blank cell.
        x += static_cast<float>(itemW_);
    }
}

}  // namespace hl
