// The package downloader against a real heartline-server on 127.0.0.1 serving signed modules:
// what it installs, and every package it must throw away.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "update/ModuleArchive.h"
#include "update/PackageDownloader.h"
#include "update/UpdateServerFixture.h"

namespace hl {
namespace {

using Code = PackageDownloader::ErrorCode;
using test::RawEntry;
using test::rawZip;
using test::readFileText;
using test::writeFileText;
namespace fs = std::filesystem;

// Holds what outlasts a single download: the server's folder, the key-value store, the settings
// and the installed module. Tests change `config` or the published files between runs, and the
// next run() picks the changes up.
class PackageDownloaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = updates.root / "game" / "download" / "res" / "json";
        writeFileText(folder / "chat.json", "old chat");
        config.publicKey = updates.publicKey;
    }

    // One run for module `id` `version`; the outcome once the transfers are over.
    struct Outcome {
        // If the time limit in run() passes first, this stays false and `error` stays empty, so a
        // check for either outcome fails.
        bool success = false;
        std::optional<Code> error;
        std::vector<int> percents;
    };
    // Makes a new HTTP client and downloader for each call but shares `kv` and `folder`, so a
    // later run sees the version and files an earlier one left.
    Outcome run(const std::string& id, const std::string& version) {
        auto http = makeCurlHttpClient();
        const std::string base = updates.server->url() + "/vemdo/";
        PackageDownloader d(*http, kv, config, base + "packages/" + id + "-" + version + ".zip",
                            base + "update.php/?type=10002&id=" + id + "&channel=ios_ios",
                            folder.string());
        d.setExpectedModule(id, version);
        Outcome out;
        d.setSuccessHandler([&] { out.success = true; });
        d.setErrorHandler([&](Code c) { out.error = c; });
        d.setProgressHandler([&](int p) { out.percents.push_back(p); });
        d.update();
        auto begin = std::chrono::steady_clock::now();
        // Transfers advance through poll() on this thread. The 20 real seconds keep a stuck
        // transfer from hanging the test.
        while (d.running() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20)) {
            http->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
    void expectOldModule() {
        // Compared inside EXPECT_TRUE, so a failure doesn't print the file, which can be 30000
        // bytes of noise in the last test.
        EXPECT_TRUE(readFileText(folder / "chat.json") == "old chat");
        EXPECT_FALSE(fs::exists(folder / "new.txt"));
    }

    test::UpdateServerFixture updates;
    MemoryKeyValueStore kv;
    PackageDownloader::Config config;
    fs::path folder;
};

TEST_F(PackageDownloaderTest, ASignedModuleIsDownloadedVerifiedAndInstalled) {
    updates.sign("content", "1.0.1", {{"chat.json", "new chat"}, {"sub/new.txt", "n"}}, "res/json");
    updates.startServer();
    Outcome out = run("content", "1.0.1");
    ASSERT_TRUE(out.success) << (out.error ? PackageDownloader::errorText(*out.error) : "");
    EXPECT_EQ(readFileText(folder / "chat.json"), "new chat");
    EXPECT_EQ(readFileText(folder / "sub" / "new.txt"), "n");
    // The installed version is remembered in `kv`, and this makes the second run below end with
    // NoNewVersion.
    EXPECT_EQ(kv.get(PackageDownloader::kVersionCodeKey), "1.0.1");
    ASSERT_FALSE(out.percents.empty());
    EXPECT_EQ(out.percents.back(), 100);
    // The same version again is no new version.
    out = run("content", "1.0.1");
    EXPECT_EQ(out.error, Code::NoNewVersion);
}

TEST_F(PackageDownloaderTest, PackagesThatFailVerificationAreDiscardedAsUnknown) {
    updates.sign("content", "1.0.1", {{"chat.json", "new chat"}, {"new.txt", "n"}}, "res/json");
    updates.startServer();
    const fs::path zip = updates.updates() / "packages" / "content-1.0.1.zip";
    // Kept to restore the package later, so that the signing cases differ from a valid download in
    // one point only.
    const std::string good = readFileText(zip);

    // One byte changed after signing.
    std::string tampered = good;
    // Flips one bit in the middle. The length stays the same, so a size check alone would not
    // notice the change.
    tampered[tampered.size() / 2] ^= 0x20;
    writeFileText(zip, tampered);
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    expectOldModule();

    // A longer package than the version file says is cut off, not trusted.
    writeFileText(zip, good + std::string(5000, 'x'));
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    expectOldModule();

    // Signed by a key other than the game's.
    writeFileText(zip, good);
    // A fresh key pair: the package and its signature are valid again, but they don't belong to
    // this public key.
    config.publicKey = generateUpdateKey().publicHex;
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    // Unsigned: the signature field emptied.
    config.publicKey = updates.publicKey;
    const fs::path versionFile = updates.updates() / "versions" / "content-1.0.1.json";
    auto file = nlohmann::json::parse(readFileText(versionFile));
    // Only the signature changes; the package, its size and the other fields still match.
    file["signature"] = "";
    writeFileText(versionFile, file.dump());
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    // No key in the settings: nothing verifies.
    config.publicKey = "";
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    expectOldModule();
    // None of the refused runs may record the version. If one did, the game would take 1.0.1 as
    // installed and a later good download would end with NoNewVersion.
    EXPECT_EQ(kv.get(PackageDownloader::kVersionCodeKey), std::nullopt);
}

TEST_F(PackageDownloaderTest, AVersionFileOfAnotherVersionIsNotInstalled) {
    updates.sign("content", "1.0.1", {{"chat.json", "older"}}, "res/json");
    updates.startServer();
    // The channel's list names 1.0.1; a game asking for 1.0.2 is answered with 1.0.1's file.
    EXPECT_EQ(run("content", "1.0.2").error, Code::Unknown);
    expectOldModule();
}

TEST_F(PackageDownloaderTest, ASignedPackageWithEscapingEntriesIsRefusedWithNothingWritten) {
    // From game/download/res/json, four steps up lead to the fixture's root, so an escaped file
    // would land inside the tree searched below.
    const std::string zip =
        rawZip({{"chat.json", "new chat"}, {"../../../../escaped.txt", "x"}}, updates.root);
    fs::remove(updates.root / "raw.zip");
    updates.publishRaw("content", "1.0.1", zip, "res/json");
    updates.startServer();
    // Uncompress rather than Unknown shows that the package passed verification and was refused
    // only when its entries were examined.
    EXPECT_EQ(run("content", "1.0.1").error, Code::Uncompress);
    expectOldModule();
    for (auto& e : fs::recursive_directory_iterator(updates.root))
        EXPECT_NE(e.path().filename(), "escaped.txt") << e.path();
}

TEST_F(PackageDownloaderTest, DownloadsAreBoundedInSizeAndTime) {
    // Noise hardly compresses, so the package stays well above the 1000 bytes allowed below.
    updates.sign("content", "1.0.1", {{"chat.json", test::noise(30000)}}, "res/json");
    // Over the size the game accepts: never downloaded.
    updates.startServer();
    config.maxPackageBytes = 1000;
    EXPECT_EQ(run("content", "1.0.1").error, Code::Unknown);
    // A link too slow for the time bound: cut, the old module stays.
    updates.server.reset();
    updates.startServer(200);
    // Drops the 1000-byte limit, which would otherwise refuse the package as Unknown before the
    // time bound mattered. The public key is cleared with it and has to be set again.
    config = {};
    config.publicKey = updates.publicKey;
    // Half a second is too short for the package at the rate the server was just started with, so
    // the expected error is Network.
    config.packageSeconds = 0.5;
    Outcome out = run("content", "1.0.1");
    EXPECT_EQ(out.error, Code::Network);
    expectOldModule();
    // And a server that is not there.
    updates.server->stop();
    EXPECT_EQ(run("content", "1.0.1").error, Code::Network);
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

// The update service's answers, and that nothing but packages is served from its folder.
TEST(UpdateService, AnswersTheFourQueriesAndServesOnlyPackages) {
    test::UpdateServerFixture updates;
    updates.sign("content", "1.0.1", {{"chat.json", "new"}}, "res/json");
    updates.startServer();
    auto http = makeCurlHttpClient();
    // Turns the asynchronous request into a blocking one: the handler copies the result and sets
    // `done`, and the loop polls until then. Error statuses arrive the same way, so the refusals
    // below use it too.
    auto get = [&](const std::string& path) {
        HttpResult out;
        bool done = false;
        http->get(updates.server->url() + path, {}, [&](const HttpResult& r) {
            out = r;
            done = true;
        });
        while (!done) {
            http->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    };
    auto body = [&](const std::string& path) {
        auto r = get(path);
        EXPECT_EQ(r.status, 200) << path;
        // With exceptions off, bad JSON gives a discarded value. It is no object, so the caller
        // gets null and its comparison fails without ending the test.
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        return j.is_object() ? j["body"] : nlohmann::json();
    };
    EXPECT_EQ(body("/vemdo/update.php/?type=10003"), true);
    EXPECT_EQ(body("/vemdo/update.php/?type=10000"), 1);
    auto list = body("/vemdo/update.php/?type=10001&channel=ios_ios");
    // An ASSERT, because list[0] is read next.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["local_path"], "res/json");
    // A channel with nothing published still answers 200, with an empty list.
    EXPECT_EQ(body("/vemdo/update.php/?type=10001&channel=android_android").size(), 0u);
    auto file = ModuleVersionFile::fromJson(
        body("/vemdo/update.php/?type=10002&id=content&channel=ios_ios"));
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(versionFileSigned(*file, updates.publicKey));
    // The package path in the version file is relative to /vemdo/, and the bytes served must
    // number exactly what the file states.
    EXPECT_EQ(get("/vemdo/" + file->package).body.size(), file->size);

    // Decoded, the channel is "../../config". It is refused as malformed with 400, whereas a
    // well-formed but unknown id gives 404.
    EXPECT_EQ(get("/vemdo/update.php/?type=10001&channel=..%2F..%2Fconfig").status, 400);
    EXPECT_EQ(get("/vemdo/update.php/?type=10002&id=nothing&channel=ios_ios").status, 404);
    EXPECT_EQ(get("/vemdo/update.php/?type=77").status, 400);
    // These try an encoded slash, a hidden name, the versions folder, the configuration itself and
    // ".." written as %2E%2E. The version file does exist, as the signing above made it, but it is
    // reachable only through the type=10002 query.
    for (const char* path : {"/vemdo/packages/..%2Fconfig.json", "/vemdo/packages/.hidden",
                             "/vemdo/versions/content-1.0.1.json", "/vemdo/config.json",
                             "/vemdo/packages/%2E%2E/config.json"}) {
        EXPECT_EQ(get(path).status, 404) << path;
    }
}

}  // namespace
}  // namespace hl
