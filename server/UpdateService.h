#pragma once

#include <map>
#include <optional>
#include <string>

namespace hl::server {

// The update service: the game's start-up queries on GET "/vemdo/update.php" and the module
// packages under "/vemdo/", all read from one folder (written by the `sign` command):
//
//   config.json              {"check": true, "big_version": 1}
//   channels/CHANNEL.json    the module list of a channel ("default.json" for the empty channel)
//   versions/ID-VERSION.json the signed version file of one module version
//   packages/ID-VERSION.zip  the package itself
//
// Answers are {"code": TYPE, "body": ...}: 10003 whether to check, 10000 the big version,
// 10001 the channel's module list, 10002 the version file of module `id` in the channel's list.
// Files are read at each request, so a newly signed module is served at once.
class UpdateService {
  public:
    explicit UpdateService(std::string folder) : folder_(std::move(folder)) {}

    struct Answer {
        int status = 200;
        std::string body;
    };
    [[nodiscard]] Answer query(const std::map<std::string, std::string>& params) const;

    // The file of a download path ("packages/x.zip" under "/vemdo/"), or nullopt when the path
    // leaves the packages folder or names no file.
    [[nodiscard]] std::optional<std::string> packageFile(const std::string& path) const;

    [[nodiscard]] const std::string& folder() const { return folder_; }

    // Whether `name` may be a channel or module id on disk: letters, digits, "_", "-", ".",
    // not starting with ".".
    [[nodiscard]] static bool safeName(const std::string& name);
    [[nodiscard]] static std::string channelFile(const std::string& channel);

  private:
    std::string folder_;
};

}  // namespace hl::server
