#pragma once

// The layout loader's inside: reading one node description's fields, building nodes and actions
// from them. Shared by Layout.cpp, LayoutNodes.cpp and LayoutActions.cpp only.
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/layout/Palette.h"
#include "engine/node/Node.h"
#include "platform/log/Log.h"

namespace hl::layout_reading {

using nlohmann::json;

// Reads the fields of one node description and reports the bad ones with the node's path.
class Fields {
  public:
    Fields(const json& j, std::string path, std::string source)
        : j_(j), path_(std::move(path)), source_(std::move(source)) {}

    [[nodiscard]] bool has(const char* key) const { return j_.contains(key) && !j_[key].is_null(); }

    std::optional<float> number(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_number()) return bad(key, "a number"), std::nullopt;
        return j_[key].get<float>();
    }
    float number(const char* key, float fallback) const { return number(key).value_or(fallback); }
    std::optional<bool> flag(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_boolean()) return bad(key, "true or false"), std::nullopt;
        return j_[key].get<bool>();
    }
    std::optional<std::string> text(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_string()) return bad(key, "a string"), std::nullopt;
        return j_[key].get<std::string>();
    }
    std::string text(const char* key, const std::string& fallback) const {
        return text(key).value_or(fallback);
    }
    // [a, b] or [a, b, c, d].
    std::optional<std::vector<float>> numbers(const char* key, std::size_t count) const {
        if (!has(key)) return std::nullopt;
        const json& v = j_[key];
        if (!v.is_array() || v.size() != count)
            return bad(key, std::to_string(count) + " numbers"), std::nullopt;
        std::vector<float> out;
        for (const json& x : v) {
            if (!x.is_number()) return bad(key, std::to_string(count) + " numbers"), std::nullopt;
            out.push_back(x.get<float>());
        }
        return out;
    }
    // A palette name ("rose", "bodyText"), "RRGGBB", "RRGGBBAA" or [r, g, b(, a)] in 0..255.
    std::optional<Color4B> color(const char* key) const {
        if (!has(key)) return std::nullopt;
        const json& v = j_[key];
        if (v.is_string()) {
            std::string hex = v.get<std::string>();
            if (auto named = paletteColor(hex)) return named;
            char* end = nullptr;
            unsigned long bits = std::strtoul(hex.c_str(), &end, 16);
            if ((hex.size() == 6 || hex.size() == 8) && end && *end == '\0') {
                if (hex.size() == 6) bits = (bits << 8) | 0xFF;
                return Color4B{
                    static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                    static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            std::uint8_t c[4] = {255, 255, 255, 255};
            bool ok = true;
            // The bound is spelled out for the optimiser, which cannot see the size check above.
            for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 4); ++i) {
                ok = ok && v[i].is_number();
                if (ok)
                    c[i] = static_cast<std::uint8_t>(std::clamp(v[i].get<double>(), 0.0, 255.0));
            }
            if (ok) return Color4B{c[0], c[1], c[2], c[3]};
        }
        bad(key, "a colour (a palette name, \"RRGGBB\", \"RRGGBBAA\" or [r, g, b, a])");
        return std::nullopt;
    }

    void bad(const char* key, const std::string& expected) const {
        logLine("Layout", "load",
                source_ + ": " + path_ + ": \"" + key + "\" should be " + expected);
    }
    void note(const std::string& what) const {
        logLine("Layout", "load", source_ + ": " + path_ + ": " + what);
    }

    [[nodiscard]] const json& raw() const { return j_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& source() const { return source_; }

  private:
    const json& j_;
    std::string path_;
    std::string source_;
};

// Gives `n` the fields every type has (name, place, size, colour, visibility...).
void applyCommon(Node& n, const Fields& f);
// Builds the nodes of `list` (a "children" list at `path`) into `parent`.
void buildChildren(Node& parent, const json& list, const std::string& path,
                   const std::string& source, int depth);
// The actions of a timeline track or a sequence; empty with `error` set when one is bad.
std::vector<ActionPtr> buildActions(const json& list, std::string& error, int depth);
ActionPtr buildAction(const json& j, std::string& error, int depth);

}  // namespace hl::layout_reading
