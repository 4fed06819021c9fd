/*
 * Checks, folds and cuts UTF-8 text through ICU. The validity and control character tests share
 * one code point walk, which ends early on malformed input or when its callback has seen enough.
 * Matching works on UTF-16: the text is normalised and case-folded as a whole, then filtered code
 * point by code point. Counting and cutting share one grapheme walk that gives back a byte offset,
 * so a cut is a plain substring of the input.
 */
#include "engine/text/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace hl {
namespace {

// Walks the code points of valid UTF-8; false at the first malformed sequence.
template <class Fn>
bool eachCodePoint(std::string_view text, Fn fn) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // U8_NEXT moves i past the sequence and sets c negative when it is malformed.
        if (c < 0) return false;
        // Stopping early also gives true: the result only says that nothing malformed was met up
        // to that point.
        if (!fn(c)) return true;
    }
    return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    return eachCodePoint(text, [](UChar32) { return true; });
}

bool hasControlCharacters(std::string_view text) {
    bool found = false;
    const bool valid = eachCodePoint(text, [&](UChar32 c) {
        const auto type = u_charType(c);
        found = type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
        return !found;
    });
    // A hit ends the walk with valid still true, so both flags are needed to cover a control
    // character and malformed bytes.
    return found || !valid;
}

std::string matchingForm(std::string_view text) {
    if (!isValidUtf8(text)) return "";
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkcFold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString folded =
        nfkcFold->normalize(icu::UnicodeString::fromUTF8(
                                icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                            status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        // Filtering comes after normalising because NFKC can itself produce spaces: U+00A8 becomes
        // a space and a combining mark.
        if (u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        kept.append(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

namespace {

// Byte offsets (in the UTF-8 text) where each of the first `limit` grapheme clusters ends.
std::size_t graphemeEnd(std::string_view text, std::size_t limit, std::size_t& clusters) {
    clusters = 0;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) return text.size();
    it->setText(u);
    int32_t end16 = 0;
    for (int32_t next = it->next(); next != icu::BreakIterator::DONE && clusters < limit;
         next = it->next()) {
        end16 = next;
        ++clusters;
    }
    // end16 counts UTF-16 units, so the prefix is encoded again to get bytes. For "e", U+0301, "b"
    // with limit 1, end16 is 2 and the result is 3 bytes.
    if (end16 >= u.length()) return text.size();
    std::string prefix;
    u.tempSubString(0, end16).toUTF8String(prefix);
    return prefix.size();
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
    std::size_t clusters = 0;
    // The largest size_t as the limit lets the walk run to the end of the text.
    graphemeEnd(text, static_cast<std::size_t>(-1), clusters);
    return clusters;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    std::size_t clusters = 0;
    // ICU puts U+FFFD in place of malformed bytes, which changes the byte count, so offsets would
    // not fit the original text. The repaired copy passes this check, so the recursion goes one
    // level deep.
    if (!isValidUtf8(text)) {
        // Only valid text is cut by clusters; the rest is made valid first.
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        std::string valid;
        u.toUTF8String(valid);
        return graphemePrefix(valid, count);
    }
    return std::string(text.substr(0, graphemeEnd(text, count, clusters)));
}

}  // namespace hl
