/*
 * Turns resource names into full paths and does small file jobs around them. Search paths are
 * stored complete, with the default root and a closing slash already joined on, so a lookup is
 * plain concatenation in list order. setDefaultRoot therefore has to come before the relative
 * addSearchPath calls it is meant for; paths already stored keep the old root.
 */
#include "platform/fs/FileUtils.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hl {
namespace fs = std::filesystem;

FileUtils::FileUtils(std::string writableDir) : writable_(std::move(writableDir)) {
    if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

void FileUtils::setDefaultRoot(const std::string& root) {
    root_ = root;
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = (!path.empty() && path.front() != '/') ? root_ + path : path;
    if (!p.empty() && p.back() != '/') p += '/';
    // A path added again moves to its new place instead of being listed twice.
    for (auto it = paths_.begin(); it != paths_.end(); ++it) {
        if (*it == p) {
            paths_.erase(it);
            break;
        }
    }
    if (front) {
        paths_.insert(paths_.begin(), p);
    } else {
        paths_.push_back(p);
    }
}

std::optional<std::string> FileUtils::fullPathFor(const std::string& relative) const {
    if (relative.empty()) return std::nullopt;
    if (relative.front() == '/') {
        if (isFile(relative)) return relative;
        return std::nullopt;
    }
    for (const auto& root : paths_) {
        std::string candidate = root + relative;
        if (isFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::readText(const std::string& relative) const {
    auto path = fullPathFor(relative);
    if (!path) return std::nullopt;
    return readFile(*path);
}

bool FileUtils::isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileUtils::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome, since create_directories returns false for a folder that already
    // exists.
    return isDirectory(path);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string; nullopt is kept for one that cannot be opened.
    return text.str();
}

std::optional<std::string> FileUtils::moveAside(const std::string& path, std::string stamp) {
    if (stamp.empty()) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
        stamp = text;
    }
    const std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    std::error_code ec;
    // rename would replace an existing file, so taken names are stepped over: "save.damaged-S",
    // then "save.damaged-S-2", then "-3". An error while probing ends the loop, and rename then
    // sets ec afresh.
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
}

}  // namespace hl
