#pragma once

#include <map>

#include <string>
#include <vector>
#include "platform/settings/Settings.h"

namespace hl {

class Clock;

// The analytics service: counts custom events and bonuses and serves online configuration
// parameters that switch features on and off.
class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void start(const std::string& appKey, const std::string& channel) = 0;
    virtual void updateOnlineConfig() = 0;
    // The online parameter `name`; "" when unset.
    [[nodiscard]] virtual std::string getConfigParams(const std::string& name) const = 0;
    virtual void event(const std::string& id, const std::string& label) = 0;
    // source: 2 rewarded video, 3 achievement, 5 circle like, 7 date diamonds.
    virtual void bonus(double amount, int source) = 0;
};

// Desktop backend: events and bonuses appended as JSON lines to a file; online parameters from
// the settings' "online_params".
class DesktopAnalytics final : public Analytics {
  public:
    DesktopAnalytics(std::string jsonlPath, const Settings& settings, const Clock& clock);

    void start(const std::string& appKey, const std::string& channel) override;
    void updateOnlineConfig() override;
    [[nodiscard]] std::string getConfigParams(const std::string& name) const override;
    void event(const std::string& id, const std::string& label) override;
    void bonus(double amount, int source) override;

  private:
    void append(const std::string& line);
    std::string path_;
    Settings settings_;  // a copy: the caller's settings may move
    const Clock& clock_;
};

// Test double: parameters set by the test, events and bonuses recorded.
class FakeAnalytics final : public Analytics {
  public:
    void start(const std::string& appKey, const std::string& channel) override {
        started = appKey + " " + channel;
    }
    void updateOnlineConfig() override { ++configRefreshes; }
    [[nodiscard]] std::string getConfigParams(const std::string& name) const override {
        auto it = params.find(name);
        return it == params.end() ? "" : it->second;
    }
    void event(const std::string& id, const std::string& label) override {
        events.push_back(id + " " + label);
    }
    void bonus(double amount, int source) override {
        bonuses.push_back(std::to_string(static_cast<int>(amount)) + " " + std::to_string(source));
    }

    std::map<std::string, std::string> params;
    std::vector<std::string> events;
    std::vector<std::string> bonuses;
    std::string started;
    int configRefreshes = 0;
};

}  // namespace hl
