/*
 * Converts between platform names and the enum by exact, case-sensitive comparison; an unknown
 * name gives nullopt, which leaves the fallback to the caller.
 */
#include "app/Platform.h"

namespace hl {

std::optional<Platform> platformFromName(const std::string& name) {
    if (name == "android") return Platform::Android;
    if (name == "ios") return Platform::Ios;
    if (name == "windows") return Platform::Windows;
    if (name == "linux") return Platform::Linux;
    return std::nullopt;
}

const char* platformName(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "android";
        case Platform::Ios:
            return "ios";
        case Platform::Windows:
            return "windows";
        case Platform::Linux:
            return "linux";
    }
    // Reached only by a value outside the four enumerators.
    return "linux";
}

}  // namespace hl
