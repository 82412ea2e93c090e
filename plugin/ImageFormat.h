#pragma once
// The byte layout that carries presets outside the effect: preset images, bank images,
// the MIDI map image and the host chunk around a bank image.
//
// Layout history, oldest first (all still read):
//   kind '!'  old preset image: id, kind, 24-byte name, one float per index from 0 up
//   kind '7'  old bank image: id, kind, 16 slots of a 24-byte name and m floats
//   chunk 0x01000000: version, id, program count, current program, 4 words, programs
//   kind '"' / '8' / 0x0c: newpresetheader followed by image blocks (written today)
//   chunk 0x02000000: version, id, then a bank image (written today)
// Fields are 32-bit in the writer's byte order; a reader that finds the unique ID
// byte-reversed reverses every field it reads, never the names.
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct newpresetheader {
    int32_t uniqueID;
    char kind;
    int32_t version;
    int32_t numParams;
    int32_t numBlocks;
    int32_t currentPreset;
    int32_t bodySize;
    int32_t reserved[4];
};
#pragma pack(pop)

static_assert(sizeof(newpresetheader) == 41);
static_assert(offsetof(newpresetheader, kind) == 4);
static_assert(offsetof(newpresetheader, version) == 5);
static_assert(offsetof(newpresetheader, numBlocks) == 13);
static_assert(offsetof(newpresetheader, currentPreset) == 17);
static_assert(offsetof(newpresetheader, bodySize) == 21);
static_assert(offsetof(newpresetheader, reserved) == 25);

namespace zyl {

constexpr char kKindOldPreset = 0x21;
constexpr char kKindPreset = 0x22;
constexpr char kKindOldBank = 0x37;
constexpr char kKindBank = 0x38;
constexpr char kKindMidiMap = 0x0c;

constexpr int32_t kImageVersion = 0x01000000;
constexpr int kHeaderSize = 41;

constexpr int32_t kBlockName = 0;
constexpr int32_t kBlockParameter = 1;
constexpr int32_t kBlockMidi = 2;
constexpr int kBlockHeadSize = 12;
constexpr int kNamePayloadSize = 156;
constexpr int kParameterPayloadSize = 20;
constexpr int kNameBlockSize = kBlockHeadSize + kNamePayloadSize;            // 168
constexpr int kParameterBlockSize = kBlockHeadSize + kParameterPayloadSize;  // 32

constexpr int32_t kChunkVersion = 0x02000000;
constexpr int32_t kOldChunkVersion = 0x01000000;
constexpr int kChunkHeadSize = 8;
constexpr int kOldChunkHeadSize = 32;
constexpr int kOldChunkSize = 2016;  // 16 programs of 25 values
// The largest image we write is a bank image with all 25 indices real; an image, file or
// stored value beyond four times that is nothing of ours and is refused before it is
// read into memory.
constexpr int kLargestImage = kHeaderSize + 16 * (kNameBlockSize + kParameterBlockSize * 25);
constexpr int kMaxImageSize = 4 * kLargestImage;
static_assert(kLargestImage == 15529);
// Chunk head and the largest image.
constexpr int kChunkCapacity = kChunkHeadSize + kLargestImage;
static_assert(kChunkCapacity == 15537);

// Whether a stored or read value is a normalised one; false for NaN.
inline bool inUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

inline void writeInt32(char* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void writeFloat32(char* p, float v) { std::memcpy(p, &v, 4); }

// Reverses the four bytes at p in place.
inline void mySwapBytes(void* p) {
    auto* b = static_cast<unsigned char*>(p);
    unsigned char t = b[0];
    b[0] = b[3];
    b[3] = t;
    t = b[1];
    b[1] = b[2];
    b[2] = t;
}

inline uint32_t byteReversed(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// One 32-bit field that may lie anywhere, byte-reversed when swap.
inline int32_t readInt32(const char* p, bool swap) {
    int32_t v;
    std::memcpy(&v, p, 4);
    if (swap) mySwapBytes(&v);
    return v;
}

inline float readFloat32(const char* p, bool swap) {
    char b[4];
    std::memcpy(b, p, 4);
    if (swap) mySwapBytes(b);
    float v;
    std::memcpy(&v, b, 4);
    return v;
}

}  // namespace zyl

using zyl::mySwapBytes;

// Reverses the nine 32-bit fields behind the unique ID and the kind.
inline void byteSwapHeader(newpresetheader* h) {
    auto* b = reinterpret_cast<unsigned char*>(h);
    for (int offset = 5; offset < 41; offset += 4) mySwapBytes(b + offset);
}
