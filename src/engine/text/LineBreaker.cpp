#include "engine/text/LineBreaker.h"

#include <algorithm>

namespace hl {
namespace {

constexpr std::u32string_view kNoStart =
    U"，。！？、；：）」』…,.!?;:)]}”’》】〉〕〗〙〛｝％%·～—・ー々ゝゞ〃"
    U"．｡";
constexpr std::u32string_view kNoEnd = U"（「『([{“‘《【〈〔〖〘〚｛";

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Latin letters and digits stick together into words; CJK characters do not.
bool isWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7) || c == U'\'' || c == U'-' ||
           c == U'_' || c == U'@' || c == U'/';
}

// Whether a line may break between text[i-1] and text[i].
bool breakAllowed(const std::u32string& t, std::size_t i) {
    if (i == 0 || i >= t.size()) return false;
    char32_t a = t[i - 1], b = t[i];
    if (isNoLineStart(b) || isNoLineEnd(a)) return false;
    if (isWordChar(a) && isWordChar(b)) return false;
    return true;
}

void trimSpaces(std::u32string& line) {
    while (!line.empty() && isSpace(line.back()))
        line.pop_back();
}

void wrapParagraph(const std::u32string& p, float maxWidth,
                   const std::function<float(char32_t)>& advance,
                   std::vector<std::u32string>& out) {
    std::size_t start = 0;
    while (start < p.size()) {
        float width = 0;
        std::size_t i = start;
        while (i < p.size()) {
            float w = advance(p[i]);
            if (width + w > maxWidth + 0.01f && i > start && !isSpace(p[i])) break;
            width += w;
            ++i;
        }
        if (i >= p.size()) {
            std::u32string line = p.substr(start);
            trimSpaces(line);
            out.push_back(std::move(line));
            return;
        }
        // Move back to a place where the rules allow a break; if there is none on this line,
        // cut at the width (a word or a run of punctuation longer than a line).
        std::size_t cut = i;
        while (cut > start + 1 && !breakAllowed(p, cut))
            --cut;
        if (cut <= start + 1 && !breakAllowed(p, cut)) {
            // A closing mark that would start the next line hangs at this line's end instead.
            cut = i;
            while (cut < p.size() && isNoLineStart(p[cut]))
                ++cut;
        }
        std::u32string line = p.substr(start, cut - start);
        trimSpaces(line);
        out.push_back(std::move(line));
        start = cut;
        while (start < p.size() && isSpace(p[start]))
            ++start;
    }
}

}  // namespace

bool isNoLineStart(char32_t cp) {
    return kNoStart.find(cp) != std::u32string_view::npos;
}

bool isNoLineEnd(char32_t cp) {
    return kNoEnd.find(cp) != std::u32string_view::npos;
}

std::vector<std::u32string> breakLines(const std::u32string& text, float maxWidth,
                                       const std::function<float(char32_t)>& advance) {
    std::vector<std::u32string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? nl : nl - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (maxWidth <= 0 || para.empty()) {
            out.push_back(para);
        } else {
            wrapParagraph(para, maxWidth, advance, out);
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace hl
