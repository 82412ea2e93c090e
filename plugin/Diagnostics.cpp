/*
 * Writes warnings about bad parameter values to standard error while one atomic flag, on at start,
 * stays set.
 */
#include "plugin/Diagnostics.h"

#include <atomic>
#include <cstring>

namespace zyl {
namespace {
std::atomic<bool> enabled{true};
}

FILE* diagnosticStream() { return enabled.load(std::memory_order_relaxed) ? stderr : nullptr; }

void setDiagnosticsEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }

void reportInvalidValue(int param, float value, const char* action, int preset, const char* name24) {
    FILE* out = diagnosticStream();
    if (!out) return;
    std::fprintf(out, "Invalid parameter %d value %f on %s of preset %d ", param, static_cast<double>(value),
                 action, preset);
    // strnlen stops at 24, so a name that fills its field without a NUL is not read past its end.
    std::fwrite(name24, 1, strnlen(name24, 24), out);
    std::fputc('\n', out);
}

}  // namespace zyl
