#pragma once
// One preset as the effect keeps it: 24 name bytes and 25 normalised values by parameter
// index, 124 bytes with no gaps. Host threads read and write the store while others read
// it, so every byte and value is a relaxed atomic with the plain type's size and layout.
#include <atomic>
#include <cstddef>
#include <cstring>

namespace zyl {

constexpr int kNumParams = 25;
constexpr int kNumPresets = 16;
constexpr int kPresetNameSize = 24;
constexpr int kMaxPresetNameChars = 23;

}  // namespace zyl

struct PresetRecord {
    std::atomic<char> name[zyl::kPresetNameSize];  // raw bytes; need not end in NUL
    std::atomic<float> values[zyl::kNumParams];
};

static_assert(sizeof(std::atomic<char>) == 1 && std::atomic<char>::is_always_lock_free);
static_assert(sizeof(std::atomic<float>) == 4 && alignof(std::atomic<float>) == 4 &&
              std::atomic<float>::is_always_lock_free);
static_assert(sizeof(PresetRecord) == 124);
static_assert(offsetof(PresetRecord, values) == 24);

namespace zyl {

inline float storedValue(const PresetRecord& r, int i) { return r.values[i].load(std::memory_order_relaxed); }
inline void storeValue(PresetRecord& r, int i, float v) { r.values[i].store(v, std::memory_order_relaxed); }

// The 24 raw name bytes.
inline void readName(const PresetRecord& r, char out[kPresetNameSize]) {
    for (int i = 0; i < kPresetNameSize; ++i) out[i] = r.name[i].load(std::memory_order_relaxed);
}
inline void writeName(PresetRecord& r, const char bytes[kPresetNameSize]) {
    for (int i = 0; i < kPresetNameSize; ++i) r.name[i].store(bytes[i], std::memory_order_relaxed);
}
// The name as text: its 24 bytes and a NUL.
inline void readNameText(const PresetRecord& r, char out[kPresetNameSize + 1]) {
    readName(r, out);
    out[kPresetNameSize] = 0;
}
// The first min(length, maxChars) characters of text, the rest of the 24 bytes NUL.
inline void setNameText(PresetRecord& r, const char* text, size_t maxChars = kMaxPresetNameChars) {
    char bytes[kPresetNameSize] = {};
    size_t n = strnlen(text, maxChars);
    std::memcpy(bytes, text, n);
    writeName(r, bytes);
}

inline void copyRecord(PresetRecord& to, const PresetRecord& from) {
    char name[kPresetNameSize];
    readName(from, name);
    writeName(to, name);
    for (int i = 0; i < kNumParams; ++i) storeValue(to, i, storedValue(from, i));
}

inline void clearRecord(PresetRecord& r) {
    char zero[kPresetNameSize] = {};
    writeName(r, zero);
    for (int i = 0; i < kNumParams; ++i) storeValue(r, i, 0.0f);
}

}  // namespace zyl
