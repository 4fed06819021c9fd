#pragma once
// Whether this test process has a shared library mapped, by a part of its file name: the
// modules' tests check that a library is mapped only once its module is needed.
#include <fstream>
#include <string>

namespace hl::test {

inline bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos) return true;
    }
    return false;
}

}  // namespace hl::test
