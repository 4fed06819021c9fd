#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hl {

// The outcome of one request. `completed` is false for a network error, a time-out, an answer
// larger than allowed, or a request cancelled because the client went away.
struct HttpResult {
    bool completed = false;
    long status = 0;
    std::string body;
    bool tooLarge = false;  // cut because the answer outgrew its byte bound
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The bounds and progress of a GET (a download).
struct HttpGetOptions {
    double timeoutSeconds = 5;         // the whole exchange
    double connectTimeoutSeconds = 5;  // reaching the server
    std::size_t maxBodyBytes = 64 * 1024;
    // Called inside poll() while the answer arrives: bytes received so far and the total the
    // server announced (0 when it announced none).
    std::function<void(std::size_t received, std::size_t total)> progress;
};

// HTTP requests that run beside the game loop and never block it. Callbacks run only inside
// poll(), on the loop's thread; a client destroyed with requests in flight drops them without
// calling back.
class HttpClient {
  public:
    using Done = std::function<void(const HttpResult&)>;

    virtual ~HttpClient() = default;

    // Starts a POST of URL-encoded `fields` to `url` (http:// or https://, certificates
    // verified). The whole exchange is cut after `timeoutSeconds`; an answer body longer than
    // `maxBodyBytes` aborts it.
    virtual void postForm(const std::string& url, const FormFields& fields, double timeoutSeconds,
                          std::size_t maxBodyBytes, Done done) = 0;

    // Starts a GET of `url` within `options`' bounds; an answer longer than its byte bound, or
    // one not over in time, ends as not completed.
    virtual void get(const std::string& url, HttpGetOptions options, Done done) = 0;

    // Moves transfers on without waiting and calls back for those that ended.
    virtual void poll() = 0;

    // Requests started and not yet called back.
    [[nodiscard]] virtual std::size_t inFlight() const = 0;
};

// The desktop backend: libcurl's multi interface, from its module (see HttpModule.cpp). Without
// the module every request ends as not completed, as without a network.
std::unique_ptr<HttpClient> makeCurlHttpClient();
class Module;
// The same on the client of another module (tests: a missing one).
std::unique_ptr<HttpClient> makeModuleHttpClient(Module& module);

}  // namespace hl
