#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Platform.h"

namespace hl {

// The program's flags.
struct CommandLine {
    std::string dataDir;  // default: $XDG_DATA_HOME/heartline
    std::string resDir;   // the packaged "res" folder; default: "res" beside the executable
    int windowWidth = 640;
    int windowHeight = 1136;
    bool headless = false;
    std::string script;
    std::optional<double> now;
    Platform platform = Platform::Linux;
    bool gallery = false;
    std::string renderer;  // --renderer auto|gl|software; "" when not given
    std::string layout;    // --layout csb/NAME.csb: that layout file shown alone
    bool help = false;
    // --autoplay SEED (headless): the game plays itself; --days N bounds its game days.
    std::optional<unsigned long long> autoplaySeed;
    int autoplayDays = 30;
    bool autoplayPlayOn = false;  // --play-on: both casts done, it plays on to the day limit
};

// The last moment --now accepts: the end of the year 9999.
inline constexpr long long kLatestEpoch = 253402300799;
// A --now text as epoch seconds: plain decimal digits with at most one point, 0 to kLatestEpoch;
// nullopt for anything else (signs, exponents, hex, inf, nan).
[[nodiscard]] std::optional<double> epochSeconds(const std::string& text);

// Parses argv; on bad input returns nullopt and sets `error` to a line for the player.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The --help text.
const char* usageText();

// $XDG_DATA_HOME/heartline, or ~/.local/share/heartline.
std::string defaultDataDir();

}  // namespace hl
