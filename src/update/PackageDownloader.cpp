/*
 * Runs one download as a chain of callbacks: update() requests the version file, onVersionFile()
 * vets it and requests the package, and onPackage() checks the bytes, installs them and records
 * the version. Each failure goes through fail(), which ends the run and reports a code. running_
 * spans the whole chain, while packageSize_ and lastPercent_ belong to the current run. Both
 * requests hold a weak pointer to alive_, so an answer that arrives after destruction is dropped
 * before it touches the object.
 */
#include "update/PackageDownloader.h"

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "update/ModuleSignature.h"

namespace hl {

PackageDownloader::Config PackageDownloader::Config::fromSettings(const Settings& s) {
    Config c;
    c.publicKey = s.text("update_public_key");
    // A bound that is not a positive number (or is beyond what can be downloaded) keeps the
    // default: a broken setting never turns the bounds off.
    const double seconds = s.number("update_package_seconds", c.packageSeconds);
    // NaN fails both comparisons and so also ends up with the default. The upper limit is one day,
    // 86400 seconds.
    if (seconds > 0 && seconds <= 24 * 3600) {
        c.packageSeconds = seconds;
    } else {
        logLine("PackageDownloader", "config", "update_package_seconds 无效, 使用默认值");
    }
    const double bytes =
        s.number("update_package_max_bytes", static_cast<double>(c.maxPackageBytes));
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. A value of 0.5 is refused, while 1.5 becomes 1.
    if (bytes >= 1 && bytes <= static_cast<double>(kLargestPackageBytes)) {
        c.maxPackageBytes = static_cast<std::size_t>(bytes);
    } else {
        logLine("PackageDownloader", "config", "update_package_max_bytes 无效, 使用默认值");
    }
    return c;
}
namespace {

constexpr std::size_t kMaxVersionFileBytes = 64 * 1024;

}  // namespace

PackageDownloader::PackageDownloader(HttpClient& http, KeyValueStore& kv, Config config,
                                     std::string packageUrl, std::string versionFileUrl,
                                     std::string storagePath)
    : http_(http),
      kv_(kv),
      config_(std::move(config)),
      packageUrl_(std::move(packageUrl)),
      versionFileUrl_(std::move(versionFileUrl)),
      storagePath_(std::move(storagePath)) {}

PackageDownloader::~PackageDownloader() {
    *alive_ = false;  // answers still in flight find the downloader gone
}

void PackageDownloader::setExpectedModule(std::string id, std::string version) {
    // An empty id or version switches off that comparison in onVersionFile().
    expectedId_ = std::move(id);
    expectedVersion_ = std::move(version);
}

const char* PackageDownloader::errorText(ErrorCode code) {
    switch (code) {
        case ErrorCode::CreateFile:
            return "创建文件错误";
        case ErrorCode::Network:
            return "网络错误";
        case ErrorCode::NoNewVersion:
            return "没有新版本";
        case ErrorCode::Uncompress:
            return "解压错误";
        case ErrorCode::Unknown:
            break;
    }
    return "未知错误";
}

void PackageDownloader::update() {
    // A call during a run is ignored without any handler being told.
    if (running_) return;
    running_ = true;
    // Starting at -1 lets a first progress of 0 percent count as a change and be reported.
    lastPercent_ = -1;
    HttpGetOptions options;
    options.timeoutSeconds = config_.versionFileSeconds;
    options.connectTimeoutSeconds = config_.connectTimeoutSeconds;
    options.maxBodyBytes = kMaxVersionFileBytes;
    std::weak_ptr<bool> alive = alive_;
    http_.get(versionFileUrl_, options, [this, alive](const HttpResult& result) {
        if (!alive.expired()) onVersionFile(result);
    });
}

void PackageDownloader::onVersionFile(const HttpResult& result) {
    if (!result.completed || result.status != 200) {
        fail(ErrorCode::Network, "版本文件下载失败: " + versionFileUrl_);
        return;
    }
    // Parsing without exceptions gives a discarded value on bad JSON; that is not an object, so it
    // ends in the format error below.
    nlohmann::json answer = nlohmann::json::parse(result.body, nullptr, false);
    const nlohmann::json* body = nullptr;
    if (answer.is_object() && answer.contains("body")) body = &answer["body"];
    auto file = body ? ModuleVersionFile::fromJson(*body) : std::nullopt;
    if (!file) {
        fail(ErrorCode::Unknown, "版本文件格式不对: " + versionFileUrl_);
        return;
    }
    // The signature is checked before the id, version or size decides anything.
    if (!versionFileSigned(*file, config_.publicKey)) {
        fail(ErrorCode::Unknown, "版本文件签名不对, 丢弃: " + file->id + " " + file->version);
        return;
    }
    // A signed file of another module or an older version is not what was asked for.
    if ((!expectedId_.empty() && file->id != expectedId_) ||
        (!expectedVersion_.empty() && file->version != expectedVersion_)) {
        fail(ErrorCode::Unknown, "版本文件不是要下载的模块: " + file->id + " " + file->version);
        return;
    }
    // A missing key reads as empty text, which differs from any non-empty version and lets the
    // download go ahead.
    if (kv_.get(kVersionCodeKey).value_or("") == file->version) {
        fail(ErrorCode::NoNewVersion, "已经是这个版本: " + file->version);
        return;
    }
    // Compared as 64-bit values before the cast below narrows the size to std::size_t.
    if (file->size > config_.maxPackageBytes) {
        fail(ErrorCode::Unknown, "模块包太大: " + std::to_string(file->size) + " 字节");
        return;
    }
    packageSize_ = static_cast<std::size_t>(file->size);
    HttpGetOptions options;
    options.timeoutSeconds = config_.packageSeconds;
    options.connectTimeoutSeconds = config_.connectTimeoutSeconds;
    // The signed size is also the transfer limit, so a longer body is reported as tooLarge instead
    // of being taken in full.
    options.maxBodyBytes = packageSize_;
    std::weak_ptr<bool> alive = alive_;
    options.progress = [this, alive](std::size_t received, std::size_t) {
        // A size of 0 would divide by zero in the next step.
        if (alive.expired() || packageSize_ == 0) return;
        // For example, 524288 of 2097152 bytes is 25 percent. Further chunks within the same
        // percent are not reported.
        const int percent = static_cast<int>(received * 100 / packageSize_);
        if (percent == lastPercent_) return;
        lastPercent_ = percent;
        if (onProgress_) onProgress_(percent);
    };
    // The accepted file travels with the request as text, so the package is compared with exactly
    // the file verified in this run.
    const std::string signedFile = file->toJson().dump();
    http_.get(packageUrl_, options, [this, alive, signedFile](const HttpResult& r) {
        if (!alive.expired()) onPackage(r, signedFile);
    });
}

void PackageDownloader::onPackage(const HttpResult& result, const std::string& versionText) {
    // The text was produced by toJson(), so it parses again and the optional can be dereferenced
    // without a test.
    auto file = ModuleVersionFile::fromJson(nlohmann::json::parse(versionText));
    // Tested before completed and status, so an oversized body is reported as Unknown and not as a
    // network error.
    if (result.tooLarge) {
        fail(ErrorCode::Unknown, "模块包比版本文件说的大, 丢弃: " + packageUrl_);
        return;
    }
    if (!result.completed || result.status != 200) {
        fail(ErrorCode::Network, "模块包下载失败: " + packageUrl_);
        return;
    }
    if (!packageMatches(*file, result.body)) {
        fail(ErrorCode::Unknown, "模块包校验不对, 丢弃: " + packageUrl_);
        return;
    }
    // Reports 100 only if the transfer's own progress did not get there, as with an empty package.
    if (lastPercent_ < 100 && onProgress_) onProgress_(100);
    switch (installModulePackage(result.body, storagePath_, config_.limits, afterEntry_)) {
        case InstallResult::Installed:
            break;
        case InstallResult::CannotCreate:
            fail(ErrorCode::CreateFile, "模块目录无法写入: " + storagePath_);
            return;
        case InstallResult::BadArchive:
            fail(ErrorCode::Uncompress, "模块包解压被拒绝: " + packageUrl_);
            return;
    }
    // Stored only after a successful install, so a failed run does not make the next one answer
    // NoNewVersion.
    kv_.set(kVersionCodeKey, file->version);
    // Cleared before the success handler runs, because that handler may call update() for the next
    // module, which would otherwise return at once.
    running_ = false;
    logLine("PackageDownloader", "install", file->id + " " + file->version + " -> " + storagePath_);
    if (onSuccess_) onSuccess_();
}

void PackageDownloader::fail(ErrorCode code, const std::string& why) {
    // Cleared first, so the error handler already sees the run as ended.
    running_ = false;
    logLine("PackageDownloader", "error", why);
    if (onError_) onError_(code);
}

}  // namespace hl
