// heartline-server: the game's own server (login and redeem codes), and its admin commands.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/Codes.h"
#include "server/GameServer.h"
#include "server/ModuleSigning.h"
#include "server/PostgresServerStore.h"
#include "server/SqliteServerStore.h"

namespace {

using namespace hl::server;

constexpr const char* kUsage =
    "usage:\n"
    "  heartline-server [--listen HOST:PORT] (--data DIR | --postgres CONNINFO)\n"
    "                   [--rate REQUESTS_PER_SECOND] [--max-body BYTES] [--threads N] [--quiet]\n"
    "                   [--updates UPDATES_DIR [--package-rate BYTES_PER_SECOND]]\n"
    "  heartline-server mint-codes (--data DIR | --postgres CONNINFO) --batch XXYY --count N\n"
    "                   --jewel D --message S [--days VALID_DAYS]\n"
    "  heartline-server redemptions (--data DIR | --postgres CONNINFO) [--batch XXYY]\n"
    "  heartline-server keygen --key SECRET_KEY_FILE\n"
    "  heartline-server sign --key SECRET_KEY_FILE --from FOLDER --updates UPDATES_DIR\n"
    "                   --id ID --version X.Y.Z --local-path PATH [--channel NAME[,NAME...]]\n";

// Returns 2, the exit status for bad arguments, so callers can write "return fail(...)"; store and
// listen failures end with 1. It prints to stderr, apart from the minted codes on stdout.
int fail(const std::string& text) {
    std::fprintf(stderr, "[Server:args]: %s\n%s", text.c_str(), kUsage);
    return 2;
}

// "--name value" pairs after the command; nullopt on a flag without its value.
std::optional<std::map<std::string, std::string>> readFlags(int argc, char** argv, int from) {
    std::map<std::string, std::string> flags;
    for (int i = from; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--quiet" || name == "--help") {
            flags[name] = "1";
            continue;
        }
        if (name.rfind("--", 0) != 0 || i + 1 >= argc) return std::nullopt;
        // The increment steps over the value, so the loop lands on the next flag. A flag given
        // twice keeps its last value.
        flags[name] = argv[++i];
    }
    return flags;
}

// Accepts text only when strtoll() used all of it and the value lies in min..max: "12x" stops at
// "x" and is refused. errno is cleared first because strtoll() sets it on overflow but does not
// reset it. Empty text needs its own test, as end then points at the terminator too.
std::optional<long long> wholeNumber(const std::string& text, long long min, long long max) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max) return std::nullopt;
    return v;
}

// Needs --postgres or --data to be present, which main() checks first; at() would throw without
// it. The pool size reaches only the PostgreSQL store.
std::unique_ptr<ServerStore> openStore(const std::map<std::string, std::string>& flags, int pool) {
    if (auto pg = flags.find("--postgres"); pg != flags.end())
        return std::make_unique<PostgresServerStore>(pg->second, pool);
    return std::make_unique<SqliteServerStore>(flags.at("--data"));
}

int mintCodes(ServerStore& store, const std::map<std::string, std::string>& flags) {
    auto get = [&](const char* k) { return flags.count(k) ? flags.at(k) : std::string(); };
    CodeTerms terms;
    terms.batch = get("--batch");
    if (!validBatch(terms.batch)) return fail("--batch must be four letters or digits");
    auto count = wholeNumber(get("--count"), 1, 1000000);
    auto jewel = wholeNumber(get("--jewel"), 0, 1000000);
    auto message = wholeNumber(get("--message"), 0, 1000000);
    // Zero stands for "no --days given"; a given value must be at least 1, so the two cannot be
    // confused.
    auto days = flags.count("--days") ? wholeNumber(get("--days"), 1, 36500) : 0LL;
    if (!count || !jewel || !message || !days)
        return fail("--count, --jewel, --message (and --days) must be whole numbers in range");
    terms.jewel = *jewel;
    terms.message = *message;
    // Worked out once, so all codes of a run share one end time: --days 30 adds 30 * 86400 =
    // 2592000 seconds.
    terms.expiresAt = *days == 0 ? 0 : static_cast<long long>(std::time(nullptr)) + *days * 86400;
    // Only codes the store accepted are counted, so a refused draw does not shorten the batch, and
    // a code is printed only after it was added.
    for (long long made = 0; made < *count;) {
        std::string code = drawCode(terms.batch);
        if (!store.addCode(code, terms)) continue;  // drawn before: draw again
        std::printf("%s\n", code.c_str());
        ++made;
    }
    return 0;
}

int listRedemptions(ServerStore& store, const std::map<std::string, std::string>& flags) {
    std::string batch = flags.count("--batch") ? flags.at("--batch") : "";
    for (const auto& r : store.redemptions(batch)) {
        std::time_t t = static_cast<std::time_t>(r.at);
        std::tm tm{};
        // UTC, to agree with the literal "Z" in the format: 0 prints as 1970-01-01T00:00:00Z.
        gmtime_r(&t, &tm);
        char when[32];
        std::strftime(when, sizeof(when), "%Y-%m-%dT%H:%M:%SZ", &tm);
        std::printf("%s\t%lld\t%s\n", r.code.c_str(), static_cast<long long>(r.playerId), when);
    }
    return 0;
}

int serve(ServerStore& store, ServerOptions options) {
    // SIGINT/SIGTERM are taken by one waiting thread, which stops the server in order.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server and the watcher exist, because new threads inherit the mask. A
    // signal then stays pending until sigwait() takes it; unblocked, its default action would end
    // the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    GameServer server(store, options);
    int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "[Server:listen]: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    // Prints the port bind() returned, since --listen accepts port 0, which is not a port one can
    // connect to.
    std::printf("[Server:listen]: listening on %s:%d\n", options.host.c_str(), port);
    // Output to a pipe or file is buffered, so without the flush this line could stay unseen while
    // the server runs.
    std::fflush(stdout);
    std::thread watcher([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        // Runs on the watcher's thread. When run() ended by itself, the wake-up signal brings the
        // watcher here too, so stop() is then called on a server that no longer runs.
        server.stop();
    });
    bool ok = server.run();
    // run() also returns when serving failed: wake the watcher so it can be joined.
    pthread_kill(watcher.native_handle(), SIGTERM);
    // The watcher holds a reference to server, so it must end before server goes out of scope.
    watcher.join();
    std::printf("[Server:stop]: stopped\n");
    return ok ? 0 : 1;
}

// A flag not given leaves the ServerOptions default; the first bad value gives nullopt, and main()
// reports one message for all of them.
std::optional<ServerOptions> serverOptions(const std::map<std::string, std::string>& flags) {
    ServerOptions o;
    if (auto it = flags.find("--listen"); it != flags.end()) {
        // The last colon splits, so the host may contain colons: "::1:8080" gives "::1" and 8080.
        std::size_t colon = it->second.rfind(':');
        if (colon == std::string::npos) return std::nullopt;
        o.host = it->second.substr(0, colon);
        auto port = wholeNumber(it->second.substr(colon + 1), 0, 65535);
        if (!port || o.host.empty()) return std::nullopt;
        o.port = static_cast<int>(*port);
    }
    if (auto it = flags.find("--rate"); it != flags.end()) {
        auto rate = wholeNumber(it->second, 0, 10000000);
        if (!rate) return std::nullopt;
        o.ratePerAddress = static_cast<double>(*rate);
    }
    if (auto it = flags.find("--max-body"); it != flags.end()) {
        auto bytes = wholeNumber(it->second, 256, 16 * 1024 * 1024);
        if (!bytes) return std::nullopt;
        o.maxBodyBytes = static_cast<std::size_t>(*bytes);
    }
    if (auto it = flags.find("--threads"); it != flags.end()) {
        auto threads = wholeNumber(it->second, 1, 1024);
        if (!threads) return std::nullopt;
        o.threads = static_cast<int>(*threads);
    }
    o.logRequests = flags.count("--quiet") == 0;
    if (auto it = flags.find("--updates"); it != flags.end()) o.updatesFolder = it->second;
    if (auto it = flags.find("--package-rate"); it != flags.end()) {
        auto rate = wholeNumber(it->second, 1, 1LL << 40);
        if (!rate) return std::nullopt;
        o.packageRate = static_cast<std::size_t>(*rate);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 && argv[1][0] != '-' ? argv[1] : "serve";
    // Flags start at 1 when "serve" is implied ("--data d") and at 2 after a spelled-out command
    // ("serve --data d").
    const int first = command == "serve" && !(argc > 1 && std::string(argv[1]) == "serve") ? 1 : 2;
    auto flags = readFlags(argc, argv, first);
    if (!flags) return fail("every option takes a value");
    if (flags->count("--help")) {
        std::printf("%s", kUsage);
        return 0;
    }
    // The update key's commands need no store.
    if (command == "keygen") return keygenCommand(*flags);
    if (command == "sign") return signCommand(*flags);
    // Each count is 0 or 1, so equal counts mean that both or neither were given.
    if (flags->count("--data") == flags->count("--postgres"))
        return fail("give exactly one of --data DIR and --postgres CONNINFO");
    try {
        if (command == "mint-codes") {
            auto store = openStore(*flags, 1);
            return mintCodes(*store, *flags);
        }
        if (command == "redemptions") {
            auto store = openStore(*flags, 1);
            return listRedemptions(*store, *flags);
        }
        if (command != "serve") return fail("unknown command " + command);
        auto options = serverOptions(*flags);
        if (!options) return fail("bad --listen, --rate, --max-body, --threads or --package-rate");
        // The pool size follows the thread count up to 16: 8 threads give 8, 64 give 16.
        auto store = openStore(*flags, std::min(options->threads, 16));
        return serve(*store, *options);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "[Server:store]: %s\n", e.what());
        return 1;
    }
}
