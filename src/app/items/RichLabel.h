#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node/Node.h"

namespace hl {

// One piece of a rich text: a run of text, or an emoji picture ("emoji/ka.png").
struct RichElement {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    std::string value;  // the text, or the picture's path
};

// Cuts a script text at every emoji code ("/" and two ASCII letters): the text before a code
// becomes a text element unless it is empty, the code an image element "emoji/<letters>.png",
// and the rest after the last code a final text element (also when empty).
[[nodiscard]] std::vector<RichElement> parseRichText(const std::string& text);

// The text with every emoji code replaced by `with` (one three-byte character for the bubbles'
// line count, "[表情]" for previews).
[[nodiscard]] std::string replaceEmoji(const std::string& text, const std::string& with);

// The text-with-emoji label of every script text (bubbles, reply options, list previews): the
// elements of parseRichText laid out left to right and wrapped at `width` (0: one line), emoji as
// inline pictures one line high. The content size is the wrap width (or the widest line) by the
// lines' height; the anchor is the centre. Children are plain labels and sprites, built once.
class RichLabel : public Node {
  public:
    struct Params {
        std::string text;
        float width = 0;
        Color3B color = Color3B::black();
        float size = 24;
    };
    static std::shared_ptr<RichLabel> create(const Params& params);
    static std::shared_ptr<RichLabel> create(const std::string& text, float width, Color3B color,
                                             float size);

    [[nodiscard]] const std::vector<RichElement>& elements() const { return elements_; }
    [[nodiscard]] int lineCount() const { return lineCount_; }
    [[nodiscard]] float lineHeight() const { return lineHeight_; }
    [[nodiscard]] const char* typeName() const override { return "RichLabel"; }
    [[nodiscard]] std::string text() const override { return params_.text; }

  private:
    void build();

    Params params_;
    std::vector<RichElement> elements_;
    int lineCount_ = 0;
    float lineHeight_ = 0;
};

}  // namespace hl
