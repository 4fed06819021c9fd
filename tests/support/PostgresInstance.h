/*
 * Starts a private PostgreSQL server for a test and hands out the connection string to reach it.
 * The constructor does all the work in order: find the programs, make or reuse the template, copy
 * it, start the server. A step that fails stores a reason and returns early, leaving started()
 * false instead of throwing, so the caller can skip its test. Call conninfo() only once started()
 * is true.
 */
#pragma once

#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hl::test {

// A throw-away PostgreSQL server from Debian's package: a data folder copied from a template
// made once per build tree with initdb, started with pg_ctl on a Unix socket in its own temporary
// folder and a free port, stopped and deleted when destroyed. PostgreSQL refuses to run as root,
// so under root the server runs as "nobody". `skipReason()` says why it could not start.
class PostgresInstance {
  public:
    PostgresInstance() {
        namespace fs = std::filesystem;
        const fs::path bin = findBin();
        if (bin.empty()) {
            reason_ = "PostgreSQL (initdb, pg_ctl) is not installed";
            return;
        }
        const bool root = geteuid() == 0;
        if (root && !getpwnam("nobody")) {
            reason_ = "running as root and there is no user nobody to run PostgreSQL as";
            return;
        }
        const std::string as = root ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
        const fs::path base = fs::path(HEARTLINE_BINARY_DIR) / "pg-test";
        fs::create_directories(base);
        // Set explicitly because the umask may have narrowed the mode when the folder was created,
        // and the user nobody has to get in as well.
        chmod(base.c_str(), 0777);
        const fs::path templ = base / "template";
        {
            // One process makes the template; the others wait on the lock and then copy it.
            int lock = open((base / "lock").c_str(), O_CREAT | O_RDWR, 0666);
            flock(lock, LOCK_EX);
            if (!fs::exists(templ / "PG_VERSION")) {
                fs::remove_all(templ);
                fs::create_directories(templ);
                // initdb runs as nobody here and needs to own the folder it fills.
                if (root)
                    chown(templ.c_str(), getpwnam("nobody")->pw_uid, getpwnam("nobody")->pw_gid);
                std::string cmd = as + (bin / "initdb").string() + " -D " + templ.string() +
                                  " -U heartline --auth=trust --no-sync -E UTF8 >/dev/null 2>&1";
                // A failed run can leave files behind. Removing them keeps the check below from
                // accepting a broken template and lets the next process try again.
                if (std::system(cmd.c_str()) != 0) fs::remove_all(templ);
            }
            // Closing the file also releases the lock.
            close(lock);
        }
        if (!fs::exists(templ / "PG_VERSION")) {
            reason_ = "initdb failed";
            return;
        }
        char pattern[] = "/tmp/hl-pg-XXXXXX";
        if (!mkdtemp(pattern)) {
            reason_ = "no temporary folder";
            return;
        }
        dir_ = pattern;
        std::string copy = "cp -a " + templ.string() + " " + dir_ + "/data";
        if (std::system(copy.c_str()) != 0) {
            reason_ = "copying the template failed";
            return;
        }
        // mkdtemp made the folder as root, and with mode 0700 below nobody could not enter it
        // without this change of owner.
        if (root) {
            std::string own = "chown -R nobody:nogroup " + dir_;
            if (std::system(own.c_str()) != 0) {
                reason_ = "chown failed";
                return;
            }
        }
        chmod(dir_.c_str(), 0700);
        port_ = freePort();
        ctl_ = as + (bin / "pg_ctl").string() + " -D " + dir_ + "/data";
        // -w waits until the server is ready, so tests can connect at once. -k puts the socket
        // into the temporary folder, and the empty listen_addresses turns TCP off. fsync can be
        // off because the data never has to survive a crash.
        std::string start = ctl_ + " -l " + dir_ + "/log -w -o \"-k " + dir_ + " -p " +
                            std::to_string(port_) +
                            " -c listen_addresses= -c fsync=off -c max_connections=200\" start "
                            ">/dev/null 2>&1";
        if (std::system(start.c_str()) != 0) {
            reason_ = "pg_ctl start failed (see " + dir_ + "/log)";
            return;
        }
        started_ = true;
    }
    ~PostgresInstance() {
        // The server must be down before its folder is deleted. An immediate stop skips the clean
        // shutdown, which is no loss for data about to be removed.
        if (started_) std::system((ctl_ + " -m immediate -w stop >/dev/null 2>&1").c_str());
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::string& skipReason() const { return reason_; }
    // A host that starts with a slash is taken by libpq as the folder of the Unix socket; the port
    // is part of the socket's file name.
    [[nodiscard]] std::string conninfo() const {
        return "host=" + dir_ + " port=" + std::to_string(port_) +
               " user=heartline dbname=postgres";
    }

  private:
    static std::filesystem::path findBin() {
        namespace fs = std::filesystem;
        // With an error code, a missing folder gives an empty loop instead of an exception, and
        // the result is an empty path.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            if (fs::exists(entry.path() / "bin/initdb")) return entry.path() / "bin";
        }
        return {};
    }
    // Binding to port 0 lets the kernel pick a free port, which getsockname then reads back.
    static int freePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        int port = ntohs(addr.sin_port);
        close(s);
        return port;
    }

    // Empty until mkdtemp has succeeded, which tells the destructor whether there is a folder to
    // delete.
    std::string dir_;
    std::string ctl_;
    int port_ = 0;
    bool started_ = false;
    std::string reason_;
};

}  // namespace hl::test
