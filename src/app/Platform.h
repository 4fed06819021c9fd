#pragma once

#include <optional>
#include <string>

namespace hl {

// The platform the game runs as (--platform). It selects the platform-dependent rules: first
// scene, which shell operation an ad request uses, the welcome video, shake by accelerometer or by
// button. Linux behaves as the Windows desktop.
enum class Platform { Android, Ios, Windows, Linux };

[[nodiscard]] std::optional<Platform> platformFromName(const std::string& name);
[[nodiscard]] const char* platformName(Platform platform);
[[nodiscard]] inline bool isDesktop(Platform p) {
    return p == Platform::Windows || p == Platform::Linux;
}

}  // namespace hl
