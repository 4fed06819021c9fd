/*
 * Builds one JSON object of settings from two files and answers typed lookups on it. Loading puts
 * the packaged object in place first and then merges the user's object over it, so the order
 * decides who wins. The lookups read top-level keys and hand back the fallback when a key is
 * absent or its value has a kind they can't convert.
 */
#include "platform/settings/Settings.h"

#include <fstream>
#include <sstream>

#include "platform/log/Log.h"

namespace hl {
namespace {

// Recurses only where both sides hold an object. With {"a":{"x":1,"y":2}} as target, {"a":{"y":3}}
// gives {"a":{"x":1,"y":3}}, while {"a":5} replaces the whole inner object.
void mergeInto(nlohmann::json& target, const nlohmann::json& overrides) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it->is_object() && target.contains(it.key()) && target[it.key()].is_object()) {
            mergeInto(target[it.key()], *it);
        } else {
            // Arrays and nulls land here too: an array is replaced whole, and a null is stored,
            // not treated as a removal.
            target[it.key()] = *it;
        }
    }
}

// Reads a JSON object from `path`; nullopt when absent, unreadable or not an object.
std::optional<nlohmann::json> readObject(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return Settings::parseObject(text.str(), path);
}

}  // namespace

std::optional<nlohmann::json> Settings::parseObject(const std::string& text,
                                                    const std::string& source) {
    // The false argument turns off parse exceptions; bad text comes back as a discarded value,
    // tested next.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        logLine("Settings", "load", source + " 不是有效的 JSON 对象, 已忽略 (使用默认设置)");
        return std::nullopt;
    }
    return value;
}

Settings Settings::load(const std::string& packagedPath, const std::string& userPath) {
    Settings settings;
    if (auto packaged = readObject(packagedPath)) {
        settings.values_ = std::move(*packaged);
    } else {
        logLine("Settings", "load", "没有可用的默认设置: " + packagedPath);
    }
    if (auto user = readObject(userPath)) settings.merge(*user);
    return settings;
}

void Settings::merge(const nlohmann::json& overrides) {
    if (overrides.is_object()) mergeInto(values_, overrides);
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    // Numbers and booleans become their JSON text, so 30 reads as "30" and true as "true".
    if (it->is_number() || it->is_boolean()) return it->dump();
    return fallback;
}

bool Settings::flag(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    // Any other string, such as "yes", is false even when the fallback is true.
    if (it->is_string()) return it->get<std::string>() == "true" || it->get<std::string>() == "1";
    return fallback;
}

double Settings::number(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<double>();
}

// Null counts as unset. A value that is not a string is returned as JSON text, so 5 gives "5".
std::string Settings::onlineParam(const std::string& name) const {
    auto params = values_.find("online_params");
    if (params == values_.end() || !params->is_object()) return "";
    auto it = params->find(name);
    if (it == params->end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace hl
