// The HTTP client the game gets: libcurl's, from its module. Requests made while the game starts
// wait for its first screen (the start maps none of curl's libraries); the module then loads on a
// thread of its own, and the loop is never kept waiting for it.
#include <mutex>
#include <utility>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

Module& httpModule() {
    static Module& module = *new Module(HL_HTTP_MODULE_NAME, HL_HTTP_MODULE_PATH, "网络");
    return module;
}

using MakeClient = HttpClient* (*)();

class ModuleHttpClient final : public HttpClient {
  public:
    explicit ModuleHttpClient(Module& module) : module_(module) {}

    void postForm(const std::string& url, const FormFields& fields, double timeoutSeconds,
                  std::size_t maxBodyBytes, Done done) override {
        if (ready() && client_) {
            client_->postForm(url, fields, timeoutSeconds, maxBodyBytes, std::move(done));
            return;
        }
        HttpGetOptions bounds;
        bounds.timeoutSeconds = timeoutSeconds;
        bounds.maxBodyBytes = maxBodyBytes;
        waiting_.push_back({true, url, fields, std::move(bounds), std::move(done)});
    }

    void get(const std::string& url, HttpGetOptions options, Done done) override {
        if (ready() && client_) {
            client_->get(url, std::move(options), std::move(done));
            return;
        }
        waiting_.push_back({false, url, {}, std::move(options), std::move(done)});
    }

    void poll() override {
        if (ready() && !waiting_.empty()) {
            auto waiting = std::move(waiting_);
            waiting_.clear();
            for (auto& r : waiting) {
                if (!client_) {
                    if (r.done) r.done(HttpResult{});  // no network: as if it could not connect
                } else if (r.post) {
                    client_->postForm(r.url, r.fields, r.options.timeoutSeconds,
                                      r.options.maxBodyBytes, std::move(r.done));
                } else {
                    client_->get(r.url, std::move(r.options), std::move(r.done));
                }
            }
        }
        if (client_) client_->poll();
    }

    [[nodiscard]] std::size_t inFlight() const override {
        return waiting_.size() + (client_ ? client_->inFlight() : 0);
    }

  private:
    struct Waiting {
        bool post;
        std::string url;
        FormFields fields;
        HttpGetOptions options;
        Done done;
    };

    // True once the module is loaded (client_ set) or known missing (client_ null); never waits.
    bool ready() {
        if (settled_) return true;
        if (!module_.settled()) {
            if (!startHeld()) module_.loadInBackground();
            return false;
        }
        settled_ = true;
        if (auto make = reinterpret_cast<MakeClient>(module_.symbol("hl_make_http_client"))) {
            client_.reset(make());
        }
        return true;
    }

    Module& module_;
    bool settled_ = false;
    std::unique_ptr<HttpClient> client_;
    std::vector<Waiting> waiting_;
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() {
    // Loaded ahead, once, on afterStart's thread, so the first request of the game rarely waits.
    static std::once_flag once;
    std::call_once(once, [] { afterStart([] { httpModule().symbol("hl_make_http_client"); }); });
    return makeModuleHttpClient(httpModule());
}

std::unique_ptr<HttpClient> makeModuleHttpClient(Module& module) {
    return std::make_unique<ModuleHttpClient>(module);
}

}  // namespace hl
