// libcurl's client, built as a module of its own: its TLS, Kerberos, LDAP and SSH libraries are
// mapped only once the game goes on line.
#include <curl/curl.h>

#include <map>
#include <mutex>

#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// curl_global_init is not thread-safe: the first client makes it, once for the process.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs its transfers on one curl multi handle. postForm and get build an easy handle and its
// Transfer, start gives both to curl, and poll drives them, gathers the ended ones in finished_
// and calls back. No lock is taken, so a client has to stay on one thread.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient() {
        initCurlOnce();
        multi_ = curl_multi_init();
    }
    // Each easy handle leaves the multi handle before its cleanup, and the multi handle goes last,
    // as libcurl asks. Pending callbacks are dropped uncalled.
    ~CurlHttpClient() override {
        for (auto& [easy, transfer] : transfers_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi_);
    }

    void postForm(const std::string& url, const FormFields& fields, double timeoutSeconds,
                  std::size_t maxBodyBytes, Done done) override {
        CURL* easy = curl_easy_init();
        if (!easy) {
            logLine("HttpClient", "postForm", "curl_easy_init failed");
            // Queued rather than called here, so the caller is answered from poll() as usual and
            // never from inside postForm.
            finished_.push_back({std::move(done), HttpResult{}});
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->done = std::move(done);
        transfer->maxBody = maxBodyBytes;
        transfer->form = encode(easy, fields);
        // CURLOPT_POSTFIELDS keeps the pointer without copying, so the text lives in the Transfer
        // until the request is over.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->form.size()));
        start(easy, url, timeoutSeconds, std::move(transfer));
    }

    void get(const std::string& url, HttpGetOptions options, Done done) override {
        CURL* easy = curl_easy_init();
        if (!easy) {
            logLine("HttpClient", "get", "curl_easy_init failed");
            finished_.push_back({std::move(done), HttpResult{}});
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->done = std::move(done);
        transfer->maxBody = options.maxBodyBytes;
        transfer->progress = std::move(options.progress);
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connectTimeoutSeconds * 1000));
        start(easy, url, options.timeoutSeconds, std::move(transfer));
    }

    void poll() override {
        int running = 0;
        curl_multi_perform(multi_, &running);
        // Comes before the ended transfers are taken out, so the last bytes of a download are
        // still reported ahead of its done callback.
        reportProgress();
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            HttpResult result;
            // An answer received in full counts as completed even when it is a 404 or 500, so
            // callers have to look at status. A cut or failed transfer hands on no partial body.
            result.completed = msg->data.result == CURLE_OK;
            result.tooLarge = it->second->tooLarge;
            if (result.completed) {
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
                result.body = std::move(it->second->body);
            }
            finished_.push_back({std::move(it->second->done), std::move(result)});
            // The result is copied out by now: msg does not outlive the handle's removal, and the
            // erase below frees the Transfer.
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            transfers_.erase(it);
        }
        // Callbacks may start new requests: run them after the bookkeeping.
        auto ready = std::move(finished_);
        // A moved-from vector has no promised content, so it is emptied before callbacks can queue
        // new failures for the next poll.
        finished_.clear();
        for (auto& [done, result] : ready)
            if (done) done(result);
    }

    [[nodiscard]] std::size_t inFlight() const override {
        return transfers_.size() + finished_.size();
    }

  private:
    // Held by unique_ptr so that its address stays fixed: curl keeps it as the write callback's
    // user pointer.
    struct Transfer {
        Done done;
        std::string form;
        std::string body;
        std::size_t maxBody = 0;
        std::function<void(std::size_t, std::size_t)> progress;
        std::size_t reported = 0;
        bool tooLarge = false;
    };

    // The perform at the end gets the request going without waiting for the next poll; if it ends
    // right there, poll still finds its message.
    void start(CURL* easy, const std::string& url, double timeoutSeconds,
               std::unique_ptr<Transfer> transfer) {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // Whole milliseconds: 2.5 seconds become 2500. libcurl takes 0 as no time limit.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The game's messages are few and far between: no idle connection is kept open.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_multi_add_handle(multi_, easy);
        transfers_.emplace(easy, std::move(transfer));
        int running = 0;
        curl_multi_perform(multi_, &running);
    }

    // Progress is reported from the loop (never from inside curl's callbacks), once per poll
    // for each transfer that received something new.
    void reportProgress() {
        for (auto& [easy, transfer] : transfers_) {
            if (!transfer->progress || transfer->body.size() == transfer->reported) continue;
            transfer->reported = transfer->body.size();
            curl_off_t total = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            // An unannounced length comes from curl as -1 and goes out as 0.
            transfer->progress(transfer->reported, total > 0 ? static_cast<std::size_t>(total) : 0);
        }
    }

    // A chunk that would pass the bound is refused whole: with maxBody 65536 and 60000 bytes held,
    // 5536 more fit and 5537 abort. The short return makes curl fail the transfer, so poll reports
    // it as not completed, with tooLarge set.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // curl aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // Escapes both sides, so that "a b" with "1&2" becomes "a%20b=1%262" and the separators stay
    // unambiguous.
    static std::string encode(CURL* easy, const FormFields& fields) {
        std::string form;
        for (const auto& [key, value] : fields) {
            char* k = curl_easy_escape(easy, key.c_str(), static_cast<int>(key.size()));
            char* v = curl_easy_escape(easy, value.c_str(), static_cast<int>(value.size()));
            if (!form.empty()) form += '&';
            form += std::string(k ? k : "") + "=" + (v ? v : "");
            curl_free(k);
            curl_free(v);
        }
        return form;
    }

    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<Done, HttpResult>> finished_;
};

}  // namespace
}  // namespace hl

// The module's entry point (see HttpModule.cpp).
extern "C" __attribute__((visibility("default"))) hl::HttpClient* hl_make_http_client() {
    // The caller owns the client; HttpModule.cpp keeps it in a unique_ptr.
    return new hl::CurlHttpClient();
}
