/*
 * Finds a per-user folder from the environment alone, without checking that the folder exists.
 */
#include "platform/fs/UserDirs.h"

#include <cstdlib>

namespace hl {

std::string userDir(const char* xdgVariable, const char* underHome) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + '/' + underHome;
    }
    return "";
}

}  // namespace hl
