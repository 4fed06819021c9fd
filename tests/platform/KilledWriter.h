#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace hl::test {

// Runs `write(i)` for i = 0, 1, 2, ... in a child process, which reports each finished write
// through a pipe, and kills the child with SIGKILL once `acknowledged` writes have returned.
// Returns the index of the last write that returned before the kill (-1 on a failure).
inline int runUntilKilled(const std::function<void(int i)>& write, int acknowledged) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(fds[0]);
        for (int i = 0;; ++i) {
            write(i);
            if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    int last = -1;
    for (int n = 0; n < acknowledged; ++n) {
        if (read(fds[0], &last, sizeof last) != static_cast<ssize_t>(sizeof last)) {
            last = -1;
            break;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    return last;
}

}  // namespace hl::test
