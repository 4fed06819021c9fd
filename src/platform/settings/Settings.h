#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hl {

// The game's settings: the packaged "settings.json" of the resources, overridden key by key
// (objects merged recursively) by "settings.json" in the data dir. A file that is missing is
// skipped; one that is not valid JSON is reported by name and ignored.
class Settings {
  public:
    Settings() = default;
    explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

    // Loads packaged defaults, then the user's overrides.
    static Settings load(const std::string& packagedPath, const std::string& userPath);

    // A settings file's text as its JSON object; nullopt (and a console line naming `source`)
    // when it is not one.
    static std::optional<nlohmann::json> parseObject(const std::string& text,
                                                     const std::string& source);

    // Merges `overrides` into the values (objects key by key, everything else replaced).
    void merge(const nlohmann::json& overrides);

    [[nodiscard]] std::string text(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] bool flag(const std::string& key, bool fallback = false) const;
    [[nodiscard]] double number(const std::string& key, double fallback = 0) const;

    // The online parameter `name` of the desktop analytics backend, as text ("" when unset).
    [[nodiscard]] std::string onlineParam(const std::string& name) const;

    [[nodiscard]] const nlohmann::json& values() const { return values_; }

  private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace hl
