#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ServerProcess.h"
#include "update/ModuleSignature.h"

namespace hl::test {

namespace fs = std::filesystem;

inline std::string readFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFileText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// `size` bytes that do not compress (a package of them is about as large as they are).
inline std::string noise(std::size_t size, unsigned seed = 1) {
    std::string out(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& c : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return out;
}

// One zip entry a test writes by hand: a name, its bytes and (for links and devices) the Unix
// file type in its attributes.
struct RawEntry {
    std::string name;
    std::string bytes;
    unsigned mode = 0100644;  // S_IFREG | 0644
};

// A zip archive of exactly these entries, whatever their names say.
inline std::string rawZip(const std::vector<RawEntry>& entries, const fs::path& scratch) {
    const std::string path = (scratch / "raw.zip").string();
    fs::remove(path);
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    std::vector<std::string> bytes;  // alive until the archive is written
    bytes.reserve(entries.size());
    for (const auto& e : entries) {
        bytes.push_back(e.bytes);
        zip_source_t* src = zip_source_buffer(z, bytes.back().data(), bytes.back().size(), 0);
        zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                         e.mode << 16);
    }
    zip_close(z);
    return readFileText(path);
}

// A folder of update files, an update key made by `heartline-server keygen`, and the server
// serving them on 127.0.0.1.
class UpdateServerFixture {
  public:
    UpdateServerFixture() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("hl-update-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "server");
        // The secret key lives outside the served folder, as it would outside the repository.
        keyFile = (root / "update.key").string();
        auto made = runProgram({serverBinary(), "keygen", "--key", keyFile});
        EXPECT_EQ(made.status, 0);
        publicKey = made.out.substr(0, made.out.find('\n'));
        secretKey = readFileText(keyFile);
        secretKey = secretKey.substr(0, secretKey.find('\n'));
    }
    ~UpdateServerFixture() {
        server.reset();
        fs::remove_all(root);
    }

    [[nodiscard]] fs::path updates() const { return root / "updates"; }

    // Signs `files` (path -> content) as module `id` `version` for the channel.
    void sign(const std::string& id, const std::string& version,
              const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& localPath, const std::string& channel = "ios_ios") {
        const fs::path from = root / ("src-" + id + "-" + version);
        fs::remove_all(from);
        for (const auto& [path, text] : files)
            writeFileText(from / path, text);
        auto r = runProgram({serverBinary(), "sign", "--key", keyFile, "--from", from.string(),
                             "--updates", updates().string(), "--id", id, "--version", version,
                             "--local-path", localPath, "--channel", channel});
        ASSERT_EQ(r.status, 0) << r.out;
    }

    // Publishes `zipBytes` as module `id` `version` with a version file signed by the test key
    // (for packages the sign command would never build).
    void publishRaw(const std::string& id, const std::string& version, const std::string& zipBytes,
                    const std::string& localPath, const std::string& channel = "ios_ios") {
        sign(id, version, {{"placeholder.txt", "x"}}, localPath, channel);
        const std::string base = id + "-" + version;
        writeFileText(updates() / "packages" / (base + ".zip"), zipBytes);
        ModuleVersionFile f =
            ModuleVersionFile::describing(id, version, "packages/" + base + ".zip", zipBytes);
        ASSERT_TRUE(signVersionFile(f, secretKey));
        writeFileText(updates() / "versions" / (base + ".json"), f.toJson().dump());
    }

    void setConfig(bool check, int bigVersion) {
        writeFileText(updates() / "config.json",
                      "{\"check\": " + std::string(check ? "true" : "false") +
                          ", \"big_version\": " + std::to_string(bigVersion) + "}");
    }

    void startServer(long packageRate = 0) {
        fs::create_directories(updates());
        std::vector<std::string> extra{"--updates", updates().string()};
        if (packageRate > 0) {
            extra.push_back("--package-rate");
            extra.push_back(std::to_string(packageRate));
        }
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data", (root / "server").string()}, extra);
        ASSERT_TRUE(server->running());
    }

    fs::path root;
    std::string keyFile;
    std::string publicKey;
    std::string secretKey;
    std::unique_ptr<ServerProcess> server;
};

}  // namespace hl::test
