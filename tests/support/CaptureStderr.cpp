/*
 * Points descriptor 2 at a temporary file while the callback runs, restores it from a duplicate,
 * then rewinds the file and reads it back.
 */
#include "tests/support/CaptureStderr.h"

#include <unistd.h>

#include <cstdio>

std::string captureStderrOf(void (*run)(void*), void* context) {
    std::fflush(stderr);
    FILE* tmp = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(tmp), 2);
    run(context);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(tmp);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, tmp)) > 0) text.append(buffer, n);
    std::fclose(tmp);
    return text;
}
