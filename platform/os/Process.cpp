#include "platform/os/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

extern char** environ;

namespace {

constexpr int kIdleMilliseconds = 20;
// How long a document opener may take before it counts as having opened the document: a
// desktop without a broker runs the viewer itself, and returns only when it is closed.
constexpr double kOpenerSeconds = 5;

// Openers still running when their caller stopped waiting: reaped by later calls, so they
// do not stay zombies.
std::mutex pendingLock;
std::vector<pid_t> pending;

void reapPending() {
    std::lock_guard<std::mutex> lock(pendingLock);
    for (size_t i = 0; i < pending.size();) {
        int status = 0;
        const pid_t done = waitpid(pending[i], &status, WNOHANG);
        if (done == pending[i] || (done < 0 && errno == ECHILD)) {
            pending[i] = pending.back();
            pending.pop_back();
        } else {
            ++i;
        }
    }
}

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void sleepMilliseconds(int ms) {
    timespec t{0, static_cast<long>(ms) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Waits for `pid` to end, running `idle` between looks: true with its exit status, false
// when `limitSeconds` (> 0) passed.
bool waitForExit(pid_t pid, const ProcessWaitIdle& idle, double limitSeconds, int& exitStatus) {
    const bool polling = idle || limitSeconds > 0;
    const double end = monotonicSeconds() + limitSeconds;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, polling ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0) {
            if (errno == EINTR) continue;
            exitStatus = kStatusLost;  // reaped elsewhere (a host's SIGCHLD handler, or SIG_IGN)
            return true;
        }
        if (limitSeconds > 0 && monotonicSeconds() >= end) return false;
        if (idle) idle();
        sleepMilliseconds(kIdleMilliseconds);
    }
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// Starts `argv` with standard output into `outputFd` (-1: ours); the child's id, or -1.
pid_t startProgram(const std::vector<std::string>& argv, int outputFd) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    // The host's own descriptors (its X connection, audio devices) stay with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and an empty mask, whatever the host set.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& argv, bool captureOutput, const ProcessWaitIdle& idle) {
    reapPending();
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) return result;

    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    const pid_t pid = startProgram(argv, pipeFds[1]);
    if (captureOutput) close(pipeFds[1]);
    if (pid < 0) {
        if (captureOutput) close(pipeFds[0]);
        return result;
    }
    result.started = true;

    if (captureOutput) {
        char buffer[4096];
        for (;;) {
            pollfd p{pipeFds[0], POLLIN, 0};
            const int ready = poll(&p, 1, idle ? kIdleMilliseconds : -1);
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0) {
                const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
                if (n > 0) {
                    result.output.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    break;  // end of output
                }
            } else if (idle) {
                idle();
            }
        }
        close(pipeFds[0]);
    }
    waitForExit(pid, idle, 0, result.exitStatus);
    return result;
}

bool openDocument(const std::string& path, const ProcessWaitIdle& idle) {
    reapPending();
    if (path.empty()) return false;
    const pid_t pid = startProgram({"xdg-open", path}, -1);
    if (pid < 0) return false;
    int status = -1;
    if (waitForExit(pid, idle, kOpenerSeconds, status)) return status == 0 || status == kStatusLost;
    std::lock_guard<std::mutex> lock(pendingLock);
    pending.push_back(pid);
    return true;
}

bool isOnPath(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    for (const char* start = path;;) {
        const char* end = std::strchr(start, ':');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        std::string candidate = length ? std::string(start, length) : std::string(".");
        candidate.push_back('/');
        candidate.append(program);
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (!end) return false;
        start = end + 1;
    }
}
