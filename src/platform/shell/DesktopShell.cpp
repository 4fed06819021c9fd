/*
 * Stands in for a native shell by writing each request to the log, with its arguments, and doing
 * nothing else. The one operation with an answer is the simulated video, whose result travels from
 * the presenter's callback to the listener.
 */
#include "platform/shell/Shell.h"

#include "platform/log/Log.h"

namespace hl {
namespace {
void note(const std::string& text) {
    logLine("Shell", "desktop", "无原生外壳, 忽略 " + text);
}
}  // namespace

void DesktopShell::onAdvert(int kind, int sub) {
    note("onAdvert(" + std::to_string(kind) + ", " + std::to_string(sub) + ")");
}
void DesktopShell::onLevelComplete(int kind) {
    note("onLevelComplete(" + std::to_string(kind) + ")");
}
void DesktopShell::CloseBanner(int bannerType) {
    note("CloseBanner(" + std::to_string(bannerType) + ")");
}
void DesktopShell::closeBanner(int zero) {
    note("closeBanner(" + std::to_string(zero) + ")");
}
void DesktopShell::getverson() {
    note("getverson()");
}
void DesktopShell::GameReady() {
    note("GameReady()");
}
void DesktopShell::xiaoxitongsong(const std::string& key, long long seconds,
                                  const std::string& des) {
    note("xiaoxitongsong(" + key + ", " + std::to_string(seconds) + ", " + des + ")");
}
void DesktopShell::shareweibo() {
    note("shareweibo()");
}
// The text is itself a log message, so it is written as it is, without the "ignored" wording.
void DesktopShell::printAndroid(const std::string& text) {
    logLine("Shell", "printAndroid", text);
}
void DesktopShell::openLink(const std::string& url) {
    note("openLink(" + url + ")");
}

bool DesktopShell::playSimulatedVideo() {
    if (!simulatedVideo_ || !presenter_) return false;
    logLine("Shell", "video", "播放模拟激励视频");
    // The listener is looked up when the video ends, not when it starts, so one replaced or
    // cleared meanwhile is respected. The callback holds this shell's address, so the shell must
    // outlive it.
    presenter_([this](bool ok) {
        if (listener()) listener()->AdvertResult(ok);
    });
    return true;
}

}  // namespace hl
