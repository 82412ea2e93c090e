#pragma once
// Runs f with standard error (the descriptor, so every writer in the process) sent to a
// temporary file, and answers what was written there.
#include <string>

std::string captureStderrOf(void (*run)(void*), void* context);

template <typename F>
std::string captureStderr(F f) {
    return captureStderrOf([](void* c) { (*static_cast<F*>(c))(); }, &f);
}
