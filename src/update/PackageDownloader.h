#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "update/ModuleArchive.h"

namespace hl {

class HttpClient;
class KeyValueStore;
class Settings;
struct HttpResult;

// Downloads one module package and installs it: fetches the module's version file (the update
// server's answer {code, body} with the body a signed ModuleVersionFile), checks that it is
// signed by the update key and names the module version asked for, downloads the package
// within the size the version file gives and a time bound, checks its size and digest, and only
// then unpacks it into the storage folder (atomically, see installModulePackage). Anything that
// fails verification is discarded and reported as ErrorCode::Unknown.
//
// The transfers run on the given HTTP client, which the owner polls from the game loop; all
// handlers run inside that poll. One run at a time; the folder and URLs may change between runs.
class PackageDownloader {
  public:
    enum class ErrorCode { CreateFile, Network, NoNewVersion, Uncompress, Unknown };

    struct Config {
        std::string publicKey;  // hex of the update key's public half
        double connectTimeoutSeconds = 5;
        double versionFileSeconds = 5;
        double packageSeconds = 120;
        std::size_t maxPackageBytes = 64 * 1024 * 1024;
        InstallLimits limits;

        // The update settings: "update_public_key", "update_package_seconds" and
        // "update_package_max_bytes" (the defaults above where a setting is missing).
        [[nodiscard]] static Config fromSettings(const Settings& settings);
    };

    // The largest package the settings may allow.
    static constexpr std::size_t kLargestPackageBytes = std::size_t{4} << 30;

    // The key-value store keeps "current-version-code", the version last installed.
    static constexpr const char* kVersionCodeKey = "current-version-code";

    PackageDownloader(HttpClient& http, KeyValueStore& kv, Config config, std::string packageUrl,
                      std::string versionFileUrl, std::string storagePath);
    ~PackageDownloader();
    PackageDownloader(const PackageDownloader&) = delete;
    PackageDownloader& operator=(const PackageDownloader&) = delete;

    void setErrorHandler(std::function<void(ErrorCode)> fn) { onError_ = std::move(fn); }
    // Percent (0..100) of the current package.
    void setProgressHandler(std::function<void(int)> fn) { onProgress_ = std::move(fn); }
    void setSuccessHandler(std::function<void()> fn) { onSuccess_ = std::move(fn); }

    void setConnectionTimeout(double seconds) { config_.connectTimeoutSeconds = seconds; }
    void setStoragePath(std::string path) { storagePath_ = std::move(path); }
    void setVersionFileUrl(std::string url) { versionFileUrl_ = std::move(url); }
    void setPackageUrl(std::string url) { packageUrl_ = std::move(url); }
    // The module the next run must find in the version file.
    void setExpectedModule(std::string id, std::string version);

    // Starts a run: version file, package, verification, unpacking.
    void update();
    [[nodiscard]] bool running() const { return running_; }

    // Test hook: runs after each unpacked entry.
    void setAfterEntryHook(std::function<void(std::size_t)> fn) { afterEntry_ = std::move(fn); }

    // The text the player sees for an error.
    [[nodiscard]] static const char* errorText(ErrorCode code);

  private:
    void onVersionFile(const HttpResult& result);
    void onPackage(const HttpResult& result, const std::string& versionText);
    void fail(ErrorCode code, const std::string& why);

    HttpClient& http_;
    KeyValueStore& kv_;
    Config config_;
    std::string packageUrl_;
    std::string versionFileUrl_;
    std::string storagePath_;
    std::string expectedId_;
    std::string expectedVersion_;
    std::function<void(ErrorCode)> onError_;
    std::function<void(int)> onProgress_;
    std::function<void()> onSuccess_;
    std::function<void(std::size_t)> afterEntry_;
    bool running_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::size_t packageSize_ = 0;
    int lastPercent_ = -1;
};

}  // namespace hl
