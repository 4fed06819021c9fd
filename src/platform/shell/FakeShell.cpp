/*
 * Appends each call to one list, in call order, as the operation's name followed by its arguments
 * separated by spaces, so a test can compare plain strings.
 */
#include "platform/shell/Shell.h"

namespace hl {

void FakeShell::onAdvert(int kind, int sub) {
    calls.push_back("onAdvert " + std::to_string(kind) + " " + std::to_string(sub));
}
void FakeShell::onLevelComplete(int kind) {
    calls.push_back("onLevelComplete " + std::to_string(kind));
}
void FakeShell::CloseBanner(int bannerType) {
    calls.push_back("CloseBanner " + std::to_string(bannerType));
}
void FakeShell::closeBanner(int zero) {
    calls.push_back("closeBanner " + std::to_string(zero));
}
void FakeShell::getverson() {
    calls.push_back("getverson");
    // The answer arrives inside this call, before getverson() returns, and after the call was
    // recorded.
    if (!version.empty() && listener()) listener()->VersionResult(version);
}
void FakeShell::GameReady() {
    calls.push_back("GameReady");
}
void FakeShell::xiaoxitongsong(const std::string& key, long long seconds, const std::string& des) {
    calls.push_back("xiaoxitongsong " + key + " " + std::to_string(seconds) + " " + des);
}
void FakeShell::shareweibo() {
    calls.push_back("shareweibo");
}
void FakeShell::printAndroid(const std::string& text) {
    calls.push_back("printAndroid " + text);
}
void FakeShell::openLink(const std::string& url) {
    calls.push_back("openLink " + url);
}
// Recorded whether or not a video is offered. Returning true does not bring a result by itself;
// the test must send AdvertResult.
bool FakeShell::playSimulatedVideo() {
    calls.push_back("playSimulatedVideo");
    return simulatedVideo;
}

}  // namespace hl
