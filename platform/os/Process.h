#pragma once
// Starting other programs: always with posix_spawnp and an argument vector, never through
// a shell, so no argument is ever parsed as a command.
#include <functional>
#include <string>
#include <vector>

// Called about every 20 ms while a program runs, on the waiting thread: a caller on the
// user-interface thread keeps its window redrawn with it.
using ProcessWaitIdle = std::function<void()>;

constexpr int kStatusLost = -2;

struct ProcessResult {
    bool started = false;  // false: the program could not be started (not found, ...)
    // Its exit status; -1 when not started or ended by a signal, kStatusLost when the host
    // reaped it first (a SIGCHLD handler of its own).
    int exitStatus = -1;
    std::string output;    // its standard output, when asked for (bytes as written)
};

// Runs argv[0], looked up on the PATH, with `argv` as its arguments, and waits for it to
// end. Standard input is /dev/null; standard output is captured when `captureOutput`,
// else shared with ours; standard error is ours.  [any thread]
ProcessResult runProgram(const std::vector<std::string>& argv, bool captureOutput = false,
                         const ProcessWaitIdle& idle = {});

// Opens the document at `path` with the desktop's viewer (xdg-open, the path as its one
// argument). False when xdg-open cannot be started or exits with a non-zero status (a
// status the host reaped first counts as success). An
// xdg-open still running after a few seconds runs the viewer itself: it counts as opened
// and is left running (and reaped by a later call).  [any thread]
bool openDocument(const std::string& path, const ProcessWaitIdle& idle = {});

// True when `program` (no "/") names an executable file in a folder of the PATH.
bool isOnPath(const std::string& program);
