/*
 * Start, event and bonus calls each become one JSON object carrying a timestamp and a type, which
 * append() writes as a line of its own. Online parameters involve no network: getConfigParams()
 * reads the settings copied at construction, so updateOnlineConfig() has nothing to fetch and only
 * logs.
 */
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace hl {

DesktopAnalytics::DesktopAnalytics(std::string jsonlPath, const Settings& settings,
                                   const Clock& clock)
    : path_(std::move(jsonlPath)), settings_(settings), clock_(clock) {}

void DesktopAnalytics::append(const std::string& line) {
    // Opened and closed for each line, so no handle is held between calls. Mode "a" creates a
    // missing file but not a missing folder; when opening fails, the line is dropped after a log
    // entry.
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) {
        logLine("Analytics", "append", "无法写入 " + path_);
        return;
    }
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

void DesktopAnalytics::start(const std::string& appKey, const std::string& channel) {
    // The application key identifies the game to the service; it is not written out.
    logLine("Analytics", "start", "channel " + channel + (appKey.empty() ? ", 没有应用密钥" : ""));
    append(nlohmann::json{{"time", clock_.nowSeconds()}, {"type", "start"}, {"channel", channel}}
               .dump());
}

void DesktopAnalytics::updateOnlineConfig() {
    logLine("Analytics", "updateOnlineConfig", "在线参数来自设置");
}

std::string DesktopAnalytics::getConfigParams(const std::string& name) const {
    return settings_.onlineParam(name);
}

void DesktopAnalytics::event(const std::string& id, const std::string& label) {
    append(nlohmann::json{
        {"time", clock_.nowSeconds()}, {"type", "event"}, {"id", id}, {"label", label}}
               .dump());
}

void DesktopAnalytics::bonus(double amount, int source) {
    append(nlohmann::json{
        {"time", clock_.nowSeconds()}, {"type", "bonus"}, {"amount", amount}, {"source", source}}
               .dump());
}

}  // namespace hl
