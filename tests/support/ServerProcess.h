/*
 * Starts child programs with fork and execv and reads their standard output through a pipe. One
 * path runs a program to its end and collects its output and exit status. The other keeps a server
 * alive in the background, reads just its first output line to learn the port, and ends it later.
 * The child's pid and the pipe's read end are held together and released together, so the pipe
 * outlives the server.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace hl::test {

// The path of the built game server (heartline-server of this build tree).
inline std::string serverBinary() {
    return std::string(HEARTLINE_BINARY_DIR) + "/server/heartline-server";
}

// Runs a program to its end and returns its exit status and standard output.
struct RunResult {
    // Stays -1 when the pipe cannot be made or the program is ended by a signal.
    int status = -1;
    std::string out;
};
inline RunResult runProgram(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent's copy of the write end must go, or read() below would never see end of file.
    close(pipeFds[1]);
    RunResult result;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof(buf))) > 0;)
        result.out.append(buf, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    // Waiting comes after reading: a child that filled the pipe would block and never exit.
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A real heartline-server on 127.0.0.1 and a free port, stopped (SIGTERM) when destroyed.
class ServerProcess {
  public:
    // `storeArgs`: {"--data", DIR} or {"--postgres", CONNINFO}; `extra` more options.
    explicit ServerProcess(std::vector<std::string> storeArgs,
                           std::vector<std::string> extra = {}) {
        // Port 0 lets the system pick a free port, so parallel tests don't collide.
        std::vector<std::string> args{serverBinary(), "--listen", "127.0.0.1:0", "--quiet"};
        args.insert(args.end(), storeArgs.begin(), storeArgs.end());
        args.insert(args.end(), extra.begin(), extra.end());
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            close(pipeFds[1]);
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        out_ = pipeFds[0];
        // The first line names the port: "[Server:listen]: listening on 127.0.0.1:PORT".
        std::string line;
        char c;
        // Blocks until the server prints its line or exits; on an early exit port_ stays -1.
        while (read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        // The last colon counts, as the line has several: "...127.0.0.1:8080" gives 8080.
        auto colon = line.rfind(':');
        if (line.find("listening on") != std::string::npos && colon != std::string::npos)
            port_ = std::stoi(line.substr(colon + 1));
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            // Makes a second stop() harmless, such as the destructor's after an explicit call.
            pid_ = -1;
        }
        if (out_ >= 0) close(out_);
        out_ = -1;
    }

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] bool running() const { return port_ > 0; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = -1;
};

}  // namespace hl::test
