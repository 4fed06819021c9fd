// A module's version file as the update server answers it ({code, body} with the signed file),
// then the package it names, through the real download steps on a client that answers with the
// two texts of the input (cut at the first NUL byte). Whatever they hold, the download fails with
// a reason or installs a package that was signed for, never a crash.
#include <deque>
#include <filesystem>

#include "fuzz/FuzzTarget.h"
#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "update/PackageDownloader.h"

namespace {

// Answers each GET with the next canned body, on the next poll.
class CannedHttp final : public hl::HttpClient {
  public:
    std::deque<std::string> bodies;
    void postForm(const std::string&, const hl::FormFields&, double, std::size_t, Done) override {}
    void get(const std::string&, hl::HttpGetOptions options, Done done) override {
        hl::HttpResult r;
        if (!bodies.empty()) {
            r.completed = true;
            r.status = 200;
            r.body = std::move(bodies.front());
            bodies.pop_front();
            if (r.body.size() > options.maxBodyBytes) {
                r.body.resize(options.maxBodyBytes);
                r.tooLarge = true;
                r.completed = false;
            }
        }
        pending_.push_back({std::move(r), std::move(done)});
    }
    void poll() override {
        while (!pending_.empty()) {
            auto [result, done] = std::move(pending_.front());
            pending_.pop_front();
            done(result);
        }
    }
    [[nodiscard]] std::size_t inFlight() const override { return pending_.size(); }

  private:
    std::deque<std::pair<hl::HttpResult, Done>> pending_;
};

// The public half of the key the seed inputs are signed with (a key for these tests only).
constexpr const char* kPublicKey =
    "8d682e598d5c18b838da0f7a9a1b0a88c17b27f88cf8a36e9a7176cb1de9e632";

}  // namespace

HL_FUZZ_TARGET(version_file) {
    using namespace hl;
    fuzz::silenceConsole();
    const auto texts = fuzz::splitInput(input, 2);
    CannedHttp http;
    http.bodies = {texts[0], texts[1]};
    MemoryKeyValueStore kv;
    PackageDownloader::Config config;
    config.publicKey = kPublicKey;
    config.maxPackageBytes = 1 << 20;
    config.limits.maxEntries = 64;
    config.limits.maxUnpackedBytes = 4 << 20;
    const std::string folder = fuzz::scratchDir("version_file") + "/download/res/content";
    PackageDownloader downloader(http, kv, config, "http://127.0.0.1:1/packages/content.zip",
                                 "http://127.0.0.1:1/update.php?type=4", folder);
    downloader.setExpectedModule("content", "1.0.1");
    downloader.update();
    for (int i = 0; i < 4 && http.inFlight() > 0; ++i)
        http.poll();
}
