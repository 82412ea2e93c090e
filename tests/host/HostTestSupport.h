#pragma once
// What the host-level tests share: where the built plug-ins are, a loaded library per
// process, and chunk builders that do not use the plug-in's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/CaptureStderr.h"
#include "tools/host/PluginHost.h"

namespace hosttest {

// ZYL_PLUGIN (or ZYL_FAKE_ENGINE_PLUGIN) overrides the path the build passed in.
inline std::string pluginPath(bool fakeEngine = false) {
    const char* env = std::getenv(fakeEngine ? "ZYL_FAKE_ENGINE_PLUGIN" : "ZYL_PLUGIN");
    if (env && *env) return env;
#ifdef ZYL_FAKE_ENGINE_PLUGIN_PATH
    if (fakeEngine) return ZYL_FAKE_ENGINE_PLUGIN_PATH;
#endif
    return ZYL_PLUGIN_PATH;
}

// One load per process, as a host keeps a plug-in's library loaded for all its instances.
inline zylhost::PluginLibrary& library(bool fakeEngine = false) {
    static std::unique_ptr<zylhost::PluginLibrary> libs[2];
    std::unique_ptr<zylhost::PluginLibrary>& lib = libs[fakeEngine ? 1 : 0];
    if (!lib) {
        std::string error;
        lib = zylhost::PluginLibrary::load(pluginPath(fakeEngine), error);
        if (!lib) {
            ADD_FAILURE() << error;
            std::abort();
        }
    }
    return *lib;
}

// A started instance (open, 44100 Hz, 512 frames, resumed) with its construction
// messages cleared from the host record.
inline std::unique_ptr<zylhost::PluginInstance> startedInstance(bool fakeEngine = false) {
    auto p = std::make_unique<zylhost::PluginInstance>(library(fakeEngine));
    std::string err = captureStderr([&] { EXPECT_TRUE(p->create()); });
    (void)err;
    p->start(44100.0f, 512);
    p->clearCalls();
    return p;
}

inline int32_t get32(const std::vector<char>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline float getFloat(const std::vector<char>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline void put32(std::vector<char>& b, int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
}
inline void reverseAt(std::vector<char>& b, size_t at) {
    std::reverse(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

// The blocks of the image that starts at `at` (its 41-byte header, then blocks of type,
// size and preset before their payload): visit(position of the block, type, size, preset).
template <typename Visit>
void forEachImageBlock(const std::vector<char>& b, size_t at, Visit visit) {
    const int32_t blocks = get32(b, at + 13);
    size_t pos = at + 41;
    for (int32_t k = 0; k < blocks && pos + 12 <= b.size(); ++k) {
        const int32_t type = get32(b, pos), size = get32(b, pos + 4), preset = get32(b, pos + 8);
        if (size < 0 || pos + 12 + static_cast<size_t>(size) > b.size()) return;
        visit(pos, type, size, preset);
        pos += 12 + static_cast<size_t>(size);
    }
}

// The image (from `at` on) as a machine of the other byte order writes it: every 32-bit
// field reversed, the kind byte and the 24 name bytes of each name block left alone.
inline void reverseImageAt(std::vector<char>& b, size_t at) {
    const std::vector<char> native = b;
    reverseAt(b, at);
    for (size_t field = at + 5; field < at + 41; field += 4) reverseAt(b, field);
    forEachImageBlock(native, at, [&](size_t pos, int32_t type, int32_t size, int32_t) {
        for (size_t field = pos; field < pos + 12; field += 4) reverseAt(b, field);
        const size_t payload = pos + 12;
        for (size_t field = type == 0 ? payload + 24 : payload; field + 4 <= payload + static_cast<size_t>(size);
             field += 4)
            reverseAt(b, field);
    });
}

inline std::vector<char> otherByteOrderImage(const std::vector<char>& image) {
    std::vector<char> b = image;
    reverseImageAt(b, 0);
    return b;
}

// The chunk as a machine of the other byte order writes it: its two head words, then
// the bank image.
inline std::vector<char> otherByteOrderChunk(const std::vector<char>& chunk) {
    std::vector<char> b = chunk;
    reverseAt(b, 0);
    reverseAt(b, 4);
    reverseImageAt(b, 8);
    return b;
}

// The values that a current-layout chunk holds for preset p, by parameter index (NaN
// where it has no block).
inline std::vector<float> chunkValues(const std::vector<char>& chunk, int preset) {
    std::vector<float> v(25, std::nanf(""));
    forEachImageBlock(chunk, 8, [&](size_t pos, int32_t type, int32_t, int32_t index) {
        if (type == 1 && index == preset) v[static_cast<size_t>(get32(chunk, pos + 12))] = getFloat(chunk, pos + 24);
    });
    return v;
}

}  // namespace hosttest
