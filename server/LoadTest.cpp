// heartline-loadtest: many concurrent players against a running heartline-server on loopback.
// Each player registers, then logs in again and again, and now and then redeems a code of the
// shared list; every code is handed to two players at once, so the server must refuse one of
// them. Stops by itself after --seconds or --max-requests, then prints the figures and exits 1
// when a request failed or a code was paid twice.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    int port = 8700;
    int players = 200;
    double seconds = 30;
    long long maxRequests = 5000000;
    int redeemEvery = 10;  // one redeem after this many logins
    std::string codesFile;
};

// Each player thread fills a Stats of its own and adds it to the shared total when it ends, so
// measuring needs no lock.
struct Stats {
    std::vector<double> loginMs, redeemMs;
    long long errors = 0;
    long long paid = 0;
    // Answers with status 200 so far; while it is 0, a failure is labelled as one on a new
    // connection.
    long long sentOk = 0;
    std::map<std::string, long long> errorKinds;  // "status 500", "connection: Read" ...
};

// The JSON is percent-encoded, since an & or = inside it would otherwise split the form fields.
std::string form(int code, const json& body) {
    return "code=" + std::to_string(code) +
           "&body=" + httplib::detail::encode_query_param(body.dump());
}

// An id of 0 asks the server to register a new player; the id it answers is sent from then on.
json bodyFor(long long id) {
    return {{"platform", "linux"}, {"version", "load"}, {"imei", "load"}, {"id", id}};
}

// Takes the value at index p * (n - 1), rounded down: for 200 values and p = 0.99 that is 197.01,
// so index 197. nth_element puts just that value in its sorted place, which reorders `v` but is
// cheaper than a full sort. An empty list gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--url") {
            auto colon = v.rfind(':');
            auto slash = v.find("//");
            if (colon == std::string::npos || slash == std::string::npos) return false;
            o.host = v.substr(slash + 2, colon - slash - 2);
            o.port = std::stoi(v.substr(colon + 1));
        } else if (k == "--players") {
            o.players = std::clamp(std::stoi(v), 1, 2000);
        } else if (k == "--seconds") {
            o.seconds = std::clamp(std::stod(v), 0.1, 600.0);
        } else if (k == "--max-requests") {
            o.maxRequests = std::max(1LL, std::stoll(v));
        } else if (k == "--redeem-every") {
            o.redeemEvery = std::max(1, std::stoi(v));
        } else if (k == "--codes") {
            o.codesFile = v;
        } else {
            return false;
        }
    }
    // argc includes the program name, so complete flag and value pairs leave it odd. A last flag
    // without its value is passed over by the loop and is refused here.
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: heartline-loadtest --url http://HOST:PORT [--players N] [--seconds S]\n"
            "         [--max-requests N] [--redeem-every N] [--codes FILE]\n");
        return 2;
    }
    std::vector<std::string> codes;
    if (!o.codesFile.empty()) {
        std::ifstream in(o.codesFile);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) codes.push_back(line);
    }
    std::atomic<std::size_t> nextCode{0};  // each code is taken twice: slots 2k and 2k+1
    std::atomic<long long> requests{0};
    std::mutex statsMutex;
    Stats total;
    std::map<std::string, int> paidPerCode;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(o.seconds));

    // The life of one player, run by each thread with its own connection and figures; only the two
    // counters are shared while it runs.
    auto player = [&] {
        httplib::Client client(o.host, o.port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);  // as libcurl does in the game
        client.set_read_timeout(5, 0);
        Stats mine;
        std::vector<std::string> myPaid;
        long long id = 0;
        // Sends one message, records its time even when it fails, and returns the inner JSON. A
        // failure gives null and unreadable inner text a discarded value; neither is an object, so
        // callers test is_object() before they look up a key.
        auto send = [&](int code, const json& body, std::vector<double>& times) -> json {
            auto t0 = Clock::now();
            auto res = client.Post("/vemdo/main.php", form(code, body),
                                   "application/x-www-form-urlencoded");
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            const long long sent = mine.sentOk;
            if (res && res->status == 200) ++mine.sentOk;
            if (!res || res->status != 200) {
                ++mine.errors;
                const double ms = times.back();
                // The limit lies just under the read timeout of 5 s: a failure after 5000 ms
                // counts as a time-out, one after 12 ms as at once.
                ++mine.errorKinds[(res ? "status " + std::to_string(res->status)
                                       : "connection: " + httplib::to_string(res.error())) +
                                  (ms >= 4900 ? " (time-out)" : " (at once)") +
                                  (sent == 0 ? " on a new connection" : "")];
                return nullptr;
            }
            // With exceptions off, text that is not JSON gives a discarded value, which
            // is_object() refuses. A missing "body" reads as null and fails the string test.
            json outer = json::parse(res->body, nullptr, false);
            if (!outer.is_object() || !outer["body"].is_string()) {
                ++mine.errors;
                return nullptr;
            }
            // The answer's "body" is JSON text inside a JSON string, hence the second parse.
            return json::parse(outer["body"].get<std::string>(), nullptr, false);
        };
        // The time is tested first, so a player that stops for time takes nothing from the shared
        // request budget.
        for (int n = 0; Clock::now() < end && requests++ < o.maxRequests; ++n) {
            // A player needs its id before it can redeem. With redeemEvery 10, round 0 registers
            // and rounds 10, 20 and so on redeem.
            if (id > 0 && !codes.empty() && n % o.redeemEvery == 0) {
                // Slots 6 and 7 both lead to codes[3], so two successive takers get the same code
                // close together. Once the slots are used up, the round becomes a login.
                std::size_t slot = nextCode++;
                if (slot / 2 < codes.size()) {
                    const std::string& code = codes[slot / 2];
                    json body = bodyFor(id);
                    body["extra"] = {{"cdkey", code}};
                    json answer = send(2000, body, mine.redeemMs);
                    if (answer.is_object() && answer["success"] == true) myPaid.push_back(code);
                    continue;
                }
            }
            json answer = send(1000, bodyFor(id), mine.loginMs);
            // When the registration fails, id stays 0 and the next round tries to register again.
            if (id == 0 && answer.is_object() && answer["id"].is_number_integer())
                id = answer["id"].get<long long>();
        }
        std::lock_guard<std::mutex> lock(statsMutex);
        total.loginMs.insert(total.loginMs.end(), mine.loginMs.begin(), mine.loginMs.end());
        total.redeemMs.insert(total.redeemMs.end(), mine.redeemMs.begin(), mine.redeemMs.end());
        total.errors += mine.errors;
        for (const auto& [kind, n] : mine.errorKinds)
            total.errorKinds[kind] += n;
        // Counts the successful payments of a code over all players; a count of 2 means that both
        // takers were paid.
        for (const auto& c : myPaid)
            ++paidPerCode[c];
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < o.players; ++i)
        threads.emplace_back(player);
    // After the joins no thread writes the totals, so they are read below without the lock.
    for (auto& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    long long doublePaid = 0;
    for (const auto& [code, count] : paidPerCode)
        if (count > 1) ++doublePaid;
    // Failed requests are included, because send stores a time before it looks at the result.
    const double all = static_cast<double>(total.loginMs.size() + total.redeemMs.size());
    std::printf("players %d, %.1f s\n", o.players, elapsed);
    std::printf("logins  %zu (%.0f/s)  p50 %.2f ms  p99 %.2f ms\n", total.loginMs.size(),
                static_cast<double>(total.loginMs.size()) / elapsed, percentile(total.loginMs, 0.5),
                percentile(total.loginMs, 0.99));
    std::printf("redeems %zu (%.0f/s)  p50 %.2f ms  p99 %.2f ms  paid %zu\n", total.redeemMs.size(),
                static_cast<double>(total.redeemMs.size()) / elapsed,
                percentile(total.redeemMs, 0.5), percentile(total.redeemMs, 0.99),
                paidPerCode.size());
    std::printf("requests %.0f (%.0f/s), errors %lld, codes paid twice %lld\n", all, all / elapsed,
                total.errors, doublePaid);
    for (const auto& [kind, n] : total.errorKinds)
        std::printf("  error %s: %lld\n", kind.c_str(), n);
    return total.errors == 0 && doublePaid == 0 ? 0 : 1;
}
