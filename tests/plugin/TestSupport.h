#pragma once
// What the plug-in core's tests share: an effect made in-process with a recording host
// callback, and builders of images and chunks in either byte order.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/ZylMurmex2Effect.h"
#include "tests/plugin/FakeEngine.h"
#include "tests/support/CaptureStderr.h"

namespace testing_support {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};

// The host side: every callback is recorded; the version query answers `hostVersion`.
std::vector<HostCall>& hostCalls();
void clearHostCalls();
size_t countHostCalls(VstInt32 opcode);
VstIntPtr recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// A new effect on the recording host; the fake engine's and the host's records start empty.
std::unique_ptr<ZylMurmex2Effect> makeEffect();

// The bytes of a 32-bit value and of a float, in native order.
void put32(std::vector<char>& b, int32_t v);
void putFloat(std::vector<char>& b, float v);
int32_t get32(const std::vector<char>& b, size_t at);
float getFloat(const std::vector<char>& b, size_t at);

// A whole image or chunk as a machine of the other byte order writes it: every 32-bit
// field reversed, kinds and names left alone.
std::vector<char> otherByteOrderImage(const std::vector<char>& image);
std::vector<char> otherByteOrderChunk(const std::vector<char>& chunk);

// The old chunk layout: programs of a 24-byte name and `values` floats.
struct OldProgram {
    std::string name;
    std::vector<float> values;
};
std::vector<char> oldChunk(const std::vector<OldProgram>& programs, int32_t current);

// An image written by the effect's own codec, as a vector.
std::vector<char> bankImage(ZylMurmex2Effect& fx);
std::vector<char> presetImage(ZylMurmex2Effect& fx);

// A snapshot of the 16 records for comparisons.
struct StoreSnapshot {
    std::string names[16];  // 24 raw bytes each
    float values[16][25];
    bool operator==(const StoreSnapshot& o) const {
        for (int p = 0; p < 16; ++p)
            if (names[p] != o.names[p] || std::memcmp(values[p], o.values[p], sizeof values[p]) != 0) return false;
        return true;
    }
};
StoreSnapshot snapshot(CPresetSystemEffect& fx);

}  // namespace testing_support
