#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace hl {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Text in the system CJK font (any font name the screens give, such as "微软雅黑", maps to it;
// glyphs it lacks come from the fallback fonts). The content size is the laid-out text, or the
// dimensions when they are set. With a width, lines wrap with Chinese line-breaking rules;
// "\n" always breaks. Glyphs come from a shared atlas, so a label that does not change makes
// no new texture.
class Label : public Node {
  public:
    Label();
    static std::shared_ptr<Label> create(const std::string& text, float fontSize,
                                         Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                         TextVAlign vAlign = TextVAlign::Top);
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                       const std::string& fontName, float fontSize,
                                                       Size dimensions = {},
                                                       TextHAlign hAlign = TextHAlign::Left,
                                                       TextVAlign vAlign = TextVAlign::Top);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }
    // The text's own colour and alpha (multiplied by the node colour and opacity).
    void setTextColor(Color4B color);
    [[nodiscard]] Color4B getTextColor() const { return textColor_; }
    // Wrap width and box height (0: none). With a height the text is aligned inside the box.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    [[nodiscard]] Size getDimensions() const { return dimensions_; }
    // Distance between baselines; 0 uses the font's own.
    void setLineHeight(float height);
    [[nodiscard]] float getLineHeight() const;
    void setHorizontalAlignment(TextHAlign align);
    void setVerticalAlignment(TextVAlign align);

    [[nodiscard]] int getLineCount() const;
    // The laid-out lines (for tests and rich text).
    [[nodiscard]] std::vector<std::string> getLines() const;

    void setContentSize(Size size) override;
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "Label"; }
    [[nodiscard]] std::string text() const override { return text_; }

  private:
    struct Glyph {
        char32_t cp;
        float x;  // pen position of the glyph's cell, node space
        float y;  // top of the cell, node space
    };
    void relayout();

    std::string text_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Size dimensions_;
    float lineHeight_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    std::vector<Glyph> glyphs_;
    std::vector<std::u32string> lines_;
};

// Text drawn from a bitmap font strip: glyphs of equal size side by side, starting at
// `startChar` (the game's digit font res/fonts/joyful_num.png: 29 x 37 from '0').
class LabelAtlas : public Node {
  public:
    LabelAtlas() = default;
    static std::shared_ptr<LabelAtlas> create(const std::string& text,
                                              const std::string& charMapFile, int itemWidth,
                                              int itemHeight, char startChar);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    // Draws the same glyph cells from another strip of the same layout (a skin's colours).
    void setCharMap(const std::string& charMapFile);

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "LabelAtlas"; }
    [[nodiscard]] std::string text() const override { return text_; }

  private:
    std::string text_;
    TexturePtr texture_;
    int itemW_ = 0, itemH_ = 0;
    char start_ = '0';
};

}  // namespace hl
