#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

// Resource lookup and the writable directory. Relative resource paths are resolved through the
// search paths, first match wins; paths put at the front win over the packaged tree (how
// downloaded files replace packaged ones).
class FileUtils {
  public:
    explicit FileUtils(std::string writableDir = ".");

    [[nodiscard]] const std::string& writablePath() const { return writable_; }

    // The folder that relative search paths are taken against (the packaged tree's root).
    void setDefaultRoot(const std::string& root);

    // Adds a search path at the end, or at the front when `front` is true. Relative paths are
    // taken against the default root.
    void addSearchPath(const std::string& path, bool front = false);
    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return paths_; }

    // The full path of a resource, or nullopt when no search path holds it. Absolute paths are
    // returned as they are when the file exists.
    [[nodiscard]] std::optional<std::string> fullPathFor(const std::string& relative) const;

    [[nodiscard]] std::optional<std::string> readText(const std::string& relative) const;

    static bool isFile(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool createDirectory(const std::string& path);  // with parents
    static std::optional<std::string> readFile(const std::string& path);
    // Renames `path` to "<path>.damaged-<stamp>" (a "-2", "-3" ... after it when taken) so that a
    // file the game cannot use is kept for the player instead of overwritten. `stamp` defaults
    // to the local time now ("20261225-133000"). The new path, or nullopt when it could not move.
    static std::optional<std::string> moveAside(const std::string& path, std::string stamp = "");

  private:
    std::string writable_;
    std::string root_;
    std::vector<std::string> paths_;
};

}  // namespace hl
