#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace hl::server {

class ServerStore;
class RequestLog;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8700;                       // 0: any free port (printed when listening)
    std::size_t maxBodyBytes = 16 * 1024;  // larger requests answer 413
    double ratePerAddress = 50;            // requests per second per client address; 0 = no limit
    int threads = 64;                      // request threads (each holds one open connection)
    bool logRequests = true;
    std::string updatesFolder;    // not empty: the update service is served from this folder
    std::size_t packageRate = 0;  // bytes per second for packages; 0 = as fast as possible
};

// The game server's HTTP side: POST "/vemdo/main.php" with the form fields `code` and `body`,
// every request logged on one line, request size and rate bounded; with an updates folder also
// the update service (UpdateService.h).
class GameServer {
  public:
    GameServer(ServerStore& store, ServerOptions options);
    ~GameServer();

    // Binds the address; returns the port, or -1 when it cannot be bound.
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool run();
    // Makes run() return (safe from another thread or a signal watcher).
    void stop();

  private:
    void route();
    void routeUpdates();

    ServerStore& store_;
    ServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<class RateLimiter> limiter_;
    int listenSocket_ = -1;  // seen when the library makes it, to widen its listen queue
};

}  // namespace hl::server
