/*
 * Forks to run the job, then polls from the parent until the child is reaped or the deadline
 * passes.
 */
#include "support/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace support {

int exitCodeInChild(const std::function<void()>& job, std::chrono::milliseconds limit) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Leaving through _exit skips the exit handlers and stdio buffers inherited from the
        // parent, which would otherwise run or flush twice.
        job();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace support
