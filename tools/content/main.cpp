// heartline-content: the content linter and reader.
//   heartline-content lint [RES_DIR] [--art] [--strict CASTS]
//                                              checks every content rule; exit 1 on any fault
//   heartline-content show KEY [RES_DIR]       prints one character's profile and script
// RES_DIR is a resource tree holding json/ (default: res).
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentLint.h"
#include "content/ContentShow.h"
#include "platform/fs/FileUtils.h"

namespace {

// Goes to standard output when help is asked for or no argument is given, and to standard error on
// a misuse.
constexpr const char* kUsage =
    "usage: heartline-content lint [RES_DIR] [--art] [--strict girl|boy|girl,boy]\n"
    "       heartline-content show KEY [RES_DIR]\n"
    "RES_DIR is a resource tree holding json/ (default: res). With --art every image, sound\n"
    "and animation path must exist; without it a path is checked once its top folder exists.\n"
    "The writing habits (shared lines, long bubbles, the longest -5, stock beats) are warnings\n"
    "except in the casts named by --strict, where they are faults.\n";

// Makes the path absolute against the current working directory and tidies "." and ".." by text
// alone, then sets it as a search path. Both commands read their content through this.
hl::FileUtils resourceTree(const std::string& resDir) {
    hl::FileUtils files;
    files.addSearchPath(std::filesystem::absolute(resDir).lexically_normal().string());
    return files;
}

// Returns 0 when there are no faults, 1 when there are some and 2 when the arguments or the folder
// are unusable, so a calling script can tell bad content from a bad call.
int lintCommand(const std::vector<std::string>& args) {
    std::string resDir = "res";
    bool art = false;
    std::set<std::string> strict;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--art") {
            art = true;
        } else if (a == "--strict") {
            if (i + 1 == args.size()) {
                std::cerr << kUsage;
                return 2;
            }
            // Taking the value with ++i keeps the loop from reading it as RES_DIR. "girl,boy"
            // gives two casts; "girl,,boy" gives an empty one in the middle, which is rejected as
            // unknown.
            std::stringstream casts(args[++i]);
            for (std::string cast; std::getline(casts, cast, ',');) {
                if (cast != "girl" && cast != "boy") {
                    std::cerr << "[heartline-content:lint]: unknown cast " << cast << "\n";
                    return 2;
                }
                strict.insert(cast);
            }
        } else {
            // Anything not matched above is taken as the folder, and the last one wins. A mistyped
            // flag thus ends up in the folder check below.
            resDir = a;
        }
    }
    if (!hl::FileUtils::isDirectory(resDir)) {
        std::cerr << "[heartline-content:lint]: no resource folder " << resDir << "\n";
        return 2;
    }
    // The time covers reading the texts as well as checking them, since both happen in the lint
    // call.
    const auto start = std::chrono::steady_clock::now();
    hl::content::LintStats stats;
    // The braces fill LintOptions by position: resDir, requireArt, strictCasts. Reordering those
    // fields means changing this call too.
    auto issues = hl::content::lint(hl::ContentTables::readTexts(resourceTree(resDir)),
                                    {resDir, art, strict}, &stats);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    int faults = 0;
    for (const auto& i : issues) {
        std::cout << "[heartline-content:lint]: " << i.where << ": "
                  << (i.warning ? "warning: " : "") << i.fault << "\n";
        // Warnings are printed but not counted here. Five issues with three warnings end as "2
        // faults, 3 warnings" and exit code 1; three warnings alone end as "OK, 3 warnings" and 0.
        faults += i.warning ? 0 : 1;
    }
    const auto warnings = static_cast<int>(issues.size()) - faults;
    std::cout << "[heartline-content:lint]: " << resDir << ": " << stats.characters
              << " characters, " << stats.lines << " script lines, " << stats.texts << " texts, "
              << stats.paths << " resource paths checked in " << ms
              << " ms: " << (faults == 0 ? "OK" : std::to_string(faults) + " faults")
              << (warnings
                      ? ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings")
                      : "")
              << "\n";
    return faults == 0 ? 0 : 1;
}

int showCommand(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string resDir = args.size() == 2 ? args[1] : "res";
    auto tables = hl::ContentTables::load(resourceTree(resDir));
    // The transcript goes to standard output and the failure message to standard error, so
    // redirected output stays empty for an unknown key.
    if (!hl::content::showCharacter(*tables, args[0], std::cout)) {
        std::cerr << "[heartline-content:show]: no character " << args[0] << " in " << resDir
                  << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised as the first argument only. Asking for it succeeds, while running with no
    // arguments prints the same text but returns 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    // Drops the command name, already copied above, so that args[0] is the command's own first
    // argument, such as KEY for show.
    args.erase(args.begin());
    if (command == "lint") return lintCommand(args);
    if (command == "show") return showCommand(args);
    std::cerr << "[heartline-content]: unknown command " << command << "\n" << kUsage;
    return 2;
}
