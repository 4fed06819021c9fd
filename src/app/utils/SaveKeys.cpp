/*
 * Turns typed values into the store's texts and back. A number is written through numberText and
 * read through parseNumber, so a text that is no plain decimal is refused instead of being half
 * read. The getters tell an absent key, which gives the caller's default, from a present one whose
 * text does not fit. List edits read the whole text, change its items and write it back as one
 * value.
 */
#include "app/utils/SaveKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"

namespace hl {

namespace hash_list {

// An empty text gives no items, but empty items inside a text are kept: "1##2" gives "1", "" and
// "2", and "1#" gives "1" and "".
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> items;
    if (list.empty()) return items;
    std::size_t start = 0;
    while (true) {
        std::size_t hash = list.find('#', start);
        // For the last item hash is npos, so the length runs far past the end and substr cuts it
        // to the rest of the text.
        items.push_back(list.substr(start, hash - start));
        if (hash == std::string::npos) break;
        start = hash + 1;
    }
    return items;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += '#';
        out += items[i];
    }
    return out;
}

// Whole values below 1e15 go through long long, which prints them without an exponent. Others try
// more digits until the text reads back as the same double: 2.5 fails with one digit and stops at
// "2.5" with two. Seventeen digits are enough for any finite double.
std::string numberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace hash_list

namespace {

// Whole-text decimal number: surrounding spaces allowed, an optional sign, digits with at most
// one decimal point; no hex, exponent, inf or nan, and nothing beyond the game's range.
std::optional<double> parseNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    if (i == std::string::npos) return std::nullopt;
    const std::string body = text.substr(i, last - i + 1);
    // body holds at least one character here, because a blank text has already returned, so
    // body[0] exists.
    std::size_t k = body[0] == '-' || body[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; k < body.size(); ++k) {
        if (body[k] >= '0' && body[k] <= '9') {
            digits = true;
        } else if (body[k] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or point, such as "-" or ".", which the loop lets through.
    if (!digits) return std::nullopt;
    double value = std::strtod(body.c_str(), nullptr);
    // A very long run of digits can overflow to infinity, so finiteness is checked along with the
    // range.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kMaxStoredNumber)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// --- typed access ---

std::string SaveKeys::getText(const std::string& key, const std::string& def) const {
    return store_.get(key).value_or(def);
}

std::optional<double> SaveKeys::getNumber(const std::string& key, double def) const {
    auto text = store_.get(key);
    if (!text) return def;
    return parseNumber(*text);
}

long long SaveKeys::getInt(const std::string& key, long long def) const {
    auto text = store_.get(key);
    if (!text) return def;
    auto value = parseNumber(*text);
    // "8.0" passes as 8, while "2.5" falls back to the default. The console line gives the text's
    // length, not its content.
    if (!value || *value != std::floor(*value)) {
        logLine("SaveUtils", "getNumber",
                key + " 的值不是范围内的整数 (" + std::to_string(text->size()) +
                    " 字节), 按默认值 " + std::to_string(def));
        return def;
    }
    // The cast cannot overflow, since parseNumber has bounded the value to kMaxStoredNumber.
    return static_cast<long long>(*value);
}

bool SaveKeys::getFlag(const std::string& key, bool def) const {
    auto text = store_.get(key);
    if (!text) return def;
    // Only the exact text "true" counts. Any other stored text, such as "1", reads as false even
    // when def is true.
    return *text == "true";
}

bool SaveKeys::setText(const std::string& key, const std::string& value) {
    return write(key, value);
}

void SaveKeys::setNumber(const std::string& key, double value) {
    write(key, hash_list::numberText(value));
}

// Passing through double loses nothing within kMaxStoredNumber, as a double holds whole numbers
// exactly up to 2^53, about 9e15.
void SaveKeys::setInt(const std::string& key, long long value) {
    setNumber(key, static_cast<double>(value));
}

void SaveKeys::setFlag(const std::string& key, bool value) {
    write(key, value ? "true" : "false");
}

std::string SaveKeys::nowHourMinute() const {
    return Clock::formatLocal(clock_.nowSeconds(), "%H:%M");
}

// --- id lists ---

void SaveKeys::appendToList(const std::string& key, long long id) {
    std::string list = getText(key, "");
    // An empty list takes the bare id, since a leading "#" would make split return an empty first
    // item.
    setText(key, list.empty() ? idText(id) : list + "#" + idText(id));
}

void SaveKeys::removeFromList(const std::string& key, long long id, const std::string& whenEmpty,
                              const std::string& whenAbsent) {
    std::vector<std::string> kept;
    // The remaining items keep their order. The result is written even when the id was not found,
    // so an absent key becomes a stored one.
    for (auto& item : hash_list::split(getText(key, whenAbsent))) {
        if (item != idText(id)) kept.push_back(item);
    }
    setText(key, kept.empty() ? whenEmpty : hash_list::join(kept));
}

}  // namespace hl
