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

extern char** environ;

namespace {

constexpr int kIdleMilliseconds = 20;

void sleepMilliseconds(int ms) {
    timespec t{0, static_cast<long>(ms) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Waits for `pid` to end, running `idle` between looks; the exit status or -1.
int waitForExit(pid_t pid, const ProcessWaitIdle& idle) {
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, idle ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0) {
            if (errno == EINTR) continue;
            return -1;  // reaped elsewhere (a host that ignores SIGCHLD): status unknown
        }
        idle();
        sleepMilliseconds(kIdleMilliseconds);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& argv, bool captureOutput, const ProcessWaitIdle& idle) {
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) return result;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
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

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (captureOutput) close(pipeFds[1]);
    if (spawned != 0) {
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
    result.exitStatus = waitForExit(pid, idle);
    return result;
}

bool openDocument(const std::string& path, const ProcessWaitIdle& idle) {
    if (path.empty()) return false;
    const ProcessResult r = runProgram({"xdg-open", path}, false, idle);
    return r.started && r.exitStatus == 0;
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
