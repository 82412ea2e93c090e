#pragma once
// Runs the command-line host tool as a separate process, the way the end-to-end tests
// drive the built plug-in: its arguments, environment entries over ours, an optional
// file-size limit, and a deadline after which it is killed (a dialog that nobody answers
// must not hold up the run).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace hosttool {

struct Run {
    int status = -1;        // the exit status; -1 when it died of a signal or was killed
    bool timedOut = false;  // killed at the deadline
    std::string output;     // what it printed on standard output
    long maxResidentKiB = 0;
};

struct RunOptions {
    std::vector<std::string> environment;  // NAME=VALUE entries over ours
    rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes; a larger write fails with EFBIG
    double deadlineSeconds = 30;
};

inline double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// `tool plugin arguments...`
inline Run run(const std::string& tool, const std::string& plugin, const std::vector<std::string>& arguments,
               const RunOptions& options = {}) {
    std::vector<std::string> all = {tool, plugin};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = options.environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : options.environment) replaced = replaced || mine.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Run result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec.
        dup2(out[1], 1);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            // A write beyond the limit fails instead of ending the process.
            signal(SIGXFSZ, SIG_IGN);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    const double deadline = monotonicSeconds() + options.deadlineSeconds;
    for (;;) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // its end closed: it has exited (or handed the pipe on)
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.maxResidentKiB = usage.ru_maxrss;
    }
    return result;
}

}  // namespace hosttool
