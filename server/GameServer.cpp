#include "server/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/Protocol.h"
#include "server/RateLimiter.h"
#include "server/ServerStore.h"
#include "server/UpdateService.h"

namespace hl::server {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::size_t kKeepAliveRequests = 100000;
// Connections waiting to be accepted. The library listens with a queue of 5: a crowd of players
// connecting at once overflowed it and the first requests of some were dropped.
constexpr int kListenQueue = 1024;

std::mutex logMutex;

void logLine(const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

std::int64_t epochNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The message code of a request for the log line, without decoding the rest.
std::string codeOf(const httplib::Request& req) {
    std::size_t at = req.body.find("code=");
    if (at == std::string::npos || (at > 0 && req.body[at - 1] != '&')) return "-";
    std::size_t end = req.body.find('&', at);
    std::string code = req.body.substr(at + 5, std::min<std::size_t>(end - at - 5, 8));
    for (char c : code)
        if (c < '0' || c > '9') return "?";
    return code.empty() ? "-" : code;
}

}  // namespace

GameServer::GameServer(ServerStore& store, ServerOptions options)
    : store_(store),
      options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()),
      limiter_(std::make_unique<RateLimiter>(options_.ratePerAddress)) {
    const int threads = std::max(1, options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->set_keep_alive_timeout(2);  // idle connections do not hold a thread for long
    // A game client keeps its connection for as many requests as it likes: closing it every few
    // requests made each player reconnect, and under load the reconnects were refused or
    // retried after a second.
    http_->set_keep_alive_max_count(kKeepAliveRequests);
    // An answer goes out in two writes (head, body): without this the body waited for the
    // client's delayed acknowledgement, some 40 ms an answer.
    http_->set_tcp_nodelay(true);
    http_->set_socket_options([this](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listenSocket_ = sock;
    });
    route();
}

GameServer::~GameServer() = default;

void GameServer::route() {
    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (limiter_->allow(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_content(R"({"error":"too many requests"})", kJson);
        return httplib::Server::HandlerResponse::Handled;
    });
    http_->Post("/vemdo/main.php", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            Answer answer = serveMessage(store_, req.body, epochNow());
            res.status = answer.status;
            res.set_content(answer.body, kJson);
        } catch (const StoreError& e) {
            logLine(std::string("[Server:store]: ") + e.what());
            res.status = 500;
            res.set_content(R"({"error":"storage failed"})", kJson);
        }
    });
    if (!options_.updatesFolder.empty()) routeUpdates();
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // An oversized request is a bad request like any other malformed one.
        if (res.status == 413) res.status = 400;
        if (res.body.empty())
            res.set_content("{\"error\":\"" + std::to_string(res.status) + "\"}", kJson);
    });
    if (!options_.logRequests) return;
    http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        logLine("[Server:request]: " + req.remote_addr + " " + req.method + " " + req.path +
                " code=" + codeOf(req) + " -> " + std::to_string(res.status) + " " +
                std::to_string(req.body.size()) + "B");
    });
}

void GameServer::routeUpdates() {
    auto service = std::make_shared<UpdateService>(options_.updatesFolder);
    auto queries = [service](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> params;
        for (const auto& [key, value] : req.params)
            params.emplace(key, value);
        UpdateService::Answer answer = service->query(params);
        res.status = answer.status;
        res.set_content(answer.body, kJson);
    };
    // The game asks "update.php/?type=..."; both spellings are the same query.
    http_->Get("/vemdo/update.php", queries);
    http_->Get("/vemdo/update.php/", queries);
    const std::size_t rate = options_.packageRate;
    http_->Get(R"(/vemdo/(packages/[^/]+))", [service, rate](const httplib::Request& req,
                                                             httplib::Response& res) {
        auto file = service->packageFile(req.matches[1]);
        std::ifstream in(file.value_or(""), std::ios::binary);
        if (!file || !in) {
            res.status = 404;
            res.set_content(R"({"error":"no such package"})", kJson);
            return;
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto data = std::make_shared<std::string>(bytes.str());
        if (rate == 0) {
            res.set_content(*data, "application/zip");
            return;
        }
        // A slow link: a tenth of the rate every tenth of a second.
        res.set_content_provider(
            data->size(), "application/zip",
            [data, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::size_t chunk = std::min(length, std::max<std::size_t>(1, rate / 10));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write(data->data() + offset, chunk);
            });
    });
}

int GameServer::bind() {
    const int port = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                     : http_->bind_to_port(options_.host, options_.port) ? options_.port
                                                                         : -1;
    // Listening again on a listening socket only changes its queue length.
    if (port >= 0 && listenSocket_ >= 0) ::listen(listenSocket_, kListenQueue);
    return port;
}

bool GameServer::run() {
    return http_->listen_after_bind();
}

void GameServer::stop() {
    http_->stop();
}

}  // namespace hl::server
