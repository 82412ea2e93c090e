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

// The chunk as a machine of the other byte order writes it: every 32-bit field reversed,
// the kind byte and the 24 name bytes of each name block left alone.
inline std::vector<char> otherByteOrderChunk(const std::vector<char>& chunk) {
    std::vector<char> b = chunk;
    reverseAt(b, 0);
    reverseAt(b, 4);
    reverseAt(b, 8);
    for (size_t at = 8 + 5; at < 8 + 41; at += 4) reverseAt(b, at);
    const int32_t blocks = get32(chunk, 8 + 13);
    size_t pos = 8 + 41;
    for (int32_t k = 0; k < blocks && pos + 12 <= chunk.size(); ++k) {
        const int32_t type = get32(chunk, pos);
        const int32_t size = get32(chunk, pos + 4);
        for (size_t at = pos; at < pos + 12; at += 4) reverseAt(b, at);
        const size_t payload = pos + 12;
        for (size_t at = type == 0 ? payload + 24 : payload; at + 4 <= payload + static_cast<size_t>(size); at += 4)
            reverseAt(b, at);
        pos = payload + static_cast<size_t>(size);
    }
    return b;
}

// The values that a current-layout chunk holds for preset p, by parameter index (NaN
// where it has no block).
inline std::vector<float> chunkValues(const std::vector<char>& chunk, int preset) {
    std::vector<float> v(25, std::nanf(""));
    const int32_t blocks = get32(chunk, 8 + 13);
    size_t pos = 8 + 41;
    for (int32_t k = 0; k < blocks && pos + 12 <= chunk.size(); ++k) {
        const int32_t type = get32(chunk, pos), size = get32(chunk, pos + 4), index = get32(chunk, pos + 8);
        if (type == 1 && index == preset) v[static_cast<size_t>(get32(chunk, pos + 12))] = getFloat(chunk, pos + 24);
        pos += 12 + static_cast<size_t>(size);
    }
    return v;
}

}  // namespace hosttest
