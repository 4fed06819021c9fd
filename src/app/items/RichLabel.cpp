/*
 * Turns script text with emoji codes into wrapped lines of label and sprite nodes. create() stores
 * the parameters and then runs build(), which parses the text, joins the elements into one stream
 * where each picture is a single code point, lets breakLines() wrap it and makes the children line
 * by line. The same advance function measures for wrapping, for the widest line and for placing,
 * which keeps the three in agreement. parseRichText() and replaceEmoji() share one test for codes,
 * so they recognise the same ones.
 */
#include "app/items/RichLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/node/Label.h"
#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/text/LineBreaker.h"

namespace hl {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Any two letters count, without a list of known emoji: "and/or" holds the code "/or", while "/k"
// at the end of the text is plain. Testing single bytes works in UTF-8, because no byte of a
// multi-byte character equals an ASCII one.
bool isEmojiCodeAt(const std::string& text, std::size_t i) {
    return text[i] == '/' && i + 2 < text.size() && isAsciiLetter(text[i + 1]) &&
           isAsciiLetter(text[i + 2]);
}

// Images travel through the line breaker as private-use code points, one per image element.
constexpr char32_t kImageBase = 0xE000;
// The last code point used is 0xF7FF, still inside the private-use area that ends at 0xF8FF.
constexpr std::size_t kMaxImages = 0x1800;

}  // namespace

std::vector<RichElement> parseRichText(const std::string& text) {
    std::vector<RichElement> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isEmojiCodeAt(text, i)) continue;
        if (i > start) out.push_back({RichElement::Kind::Text, text.substr(start, i - start)});
        out.push_back({RichElement::Kind::Image, "emoji/" + text.substr(i + 1, 2) + ".png"});
        // Must be set before i moves. In "hi/kayo" the code is at 2, so start becomes 5, i becomes
        // 4 and the loop's own step brings it to 5; the elements are "hi", "emoji/ka.png" and
        // "yo".
        start = i + 3;
        i += 2;
    }
    out.push_back({RichElement::Kind::Text, text.substr(std::min(start, text.size()))});
    return out;
}

std::string replaceEmoji(const std::string& text, const std::string& with) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isEmojiCodeAt(text, i)) {
            out += with;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::shared_ptr<RichLabel> RichLabel::create(const Params& params) {
    auto label = std::make_shared<RichLabel>();
    label->params_ = params;
    label->setAnchorPoint({0.5f, 0.5f});
    // The label's own colour must not tint the emoji pictures.
    label->setCascadeColorEnabled(false);
    label->build();
    return label;
}

std::shared_ptr<RichLabel> RichLabel::create(const std::string& text, float width, Color3B color,
                                             float size) {
    return create(Params{text, width, color, size});
}

void RichLabel::build() {
    removeAllChildren();
    elements_ = parseRichText(params_.text);
    Engine* engine = nodeEngine();
    const int px = std::max(1, static_cast<int>(std::lround(params_.size)));
    // Without fonts the layout still works on estimates: each character is as wide as the text
    // size, and a line is 1.4 times as high.
    FontCache* fonts = engine && engine->fonts().available() ? &engine->fonts() : nullptr;
    lineHeight_ = fonts ? fonts->lineHeight(px) : params_.size * 1.4f;
    const float emojiSide = std::round(params_.size * 1.25f);

    std::u32string stream;
    // These pointers refer into elements_, which must not change until the sprites are made.
    std::vector<const RichElement*> images;
    for (const auto& e : elements_) {
        // A picture beyond the limit matches neither branch and is left out of the stream.
        if (e.kind == RichElement::Kind::Image && images.size() < kMaxImages) {
            stream += static_cast<char32_t>(kImageBase + images.size());
            images.push_back(&e);
        } else if (e.kind == RichElement::Kind::Text) {
            stream += utf8ToUtf32(e.value);
        }
    }
    auto isImage = [&](char32_t c) { return c >= kImageBase && c < kImageBase + images.size(); };
    auto advance = [&](char32_t c) {
        if (isImage(c)) return emojiSide;
        return fonts ? fonts->advance(c, px) : params_.size;
    };
    std::vector<std::u32string> lines = breakLines(stream, params_.width, advance);
    // An empty text counts as no lines, giving a line count and height of 0.
    if (stream.empty()) lines.clear();
    lineCount_ = static_cast<int>(lines.size());

    float widest = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (char32_t c : line)
            w += advance(c);
        widest = std::max(widest, w);
    }
    const float height = lineHeight_ * static_cast<float>(lines.size());
    setContentSize({params_.width > 0 ? params_.width : std::ceil(widest), std::ceil(height)});

    const Color4B textColor{params_.color.r, params_.color.g, params_.color.b, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The y axis points up, so the first line starts at the full height: three lines of 30
        // have their tops at 90, 60 and 30.
        const float top = height - lineHeight_ * static_cast<float>(i);
        float x = 0;
        std::u32string run;
        // Collects neighbouring characters into one label and moves x past them. An empty run adds
        // nothing, so a picture can start a line or follow another directly.
        auto flushRun = [&] {
            if (run.empty()) return;
            auto label = Label::create(utf32ToUtf8(run), params_.size);
            label->setTextColor(textColor);
            label->setAnchorPoint({0, 1});
            label->setPosition(x, top);
            float w = 0;
            for (char32_t c : run)
                w += advance(c);
            x += w;
            addChild(label);
            run.clear();
        };
        for (char32_t c : lines[i]) {
            if (!isImage(c)) {
                run += c;
                continue;
            }
            // The text before the picture has to be placed first, since it determines the
            // picture's x.
            flushRun();
            auto sprite = Sprite::create(images[c - kImageBase]->value);
            Size s = sprite->getContentSize();
            // The longer side is fitted: at 30 units a 60 by 40 picture becomes 30 by 20. One
            // without a size is not scaled but still takes up its space in the line.
            if (s.height > 0) sprite->setScale(emojiSide / std::max(s.width, s.height));
            sprite->setAnchorPoint({0, 0.5f});
            sprite->setPosition(x, top - lineHeight_ / 2);
            addChild(sprite);
            x += emojiSide;
        }
        flushRun();
    }
}

}  // namespace hl
