/*
 * Lets tests run the effect against a recorded host and gives them byte images to load or compare.
 * makeEffect builds the effect on recordingHost, which appends every callback to one list for the
 * whole process; the list grows until a test or makeEffect clears it. bankImage and presetImage
 * obtain images from the effect's editor, and the otherByteOrder functions reverse the words of
 * such native images, always taking counts and sizes from the unreversed input. oldChunk writes
 * its layout word by word, and snapshot copies the store for later comparison.
 */
#include "tests/plugin/TestSupport.h"

#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "presets/CPresetSystemEditor.h"

namespace testing_support {
namespace {
std::vector<HostCall> calls;

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t rev(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24); }
void reverseAt(std::vector<char>& b, size_t at) {
    uint32_t v;
    // Copied through a local because offsets such as 5 or 41 are not aligned for a 32-bit access.
    std::memcpy(&v, b.data() + at, 4);
    v = rev(v);
    std::memcpy(b.data() + at, &v, 4);
}
}  // namespace

std::vector<HostCall>& hostCalls() { return calls; }
void clearHostCalls() { calls.clear(); }
size_t countHostCalls(VstInt32 opcode) {
    size_t n = 0;
    for (const HostCall& c : calls)
        if (c.opcode == opcode) ++n;
    return n;
}

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    calls.push_back({opcode, index, opt});
    if (opcode == audioMasterVersion) return 2400;
    return 0;
}

std::unique_ptr<ZylMurmex2Effect> makeEffect() {
    auto fx = std::make_unique<ZylMurmex2Effect>(recordingHost);
    // Cleared after construction, because the constructor applies preset 0 and so leaves records
    // of its own.
    fake_engine::clear();
    clearHostCalls();
    return fx;
}

void put32(std::vector<char>& b, int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
}
void putFloat(std::vector<char>& b, float v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
}
int32_t get32(const std::vector<char>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
float getFloat(const std::vector<char>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<char> otherByteOrderImage(const std::vector<char>& image) {
    std::vector<char> b = image;
    reverseAt(b, 0);
    // Byte 4 is skipped as a single byte; nine words follow at 5 to 37, and the first block starts
    // at 41.
    for (size_t at = 5; at < 41; at += 4) reverseAt(b, at);
    const int32_t blocks = get32(image, 13);
    size_t pos = 41;
    // Stops early when fewer than 12 bytes remain for a block header, even if the count promises
    // more.
    for (int32_t k = 0; k < blocks && pos + 12 <= image.size(); ++k) {
        const int32_t type = get32(image, pos);
        const int32_t size = get32(image, pos + 4);
        for (size_t at = pos; at < pos + 12; at += 4) reverseAt(b, at);
        const size_t payload = pos + 12;
        // A type 0 block opens with a 24-byte name, so its words begin at payload + 24.
        const size_t firstWord = type == 0 ? payload + 24 : payload;  // names stay as they are
        for (size_t at = firstWord; at + 4 <= payload + static_cast<size_t>(size); at += 4) reverseAt(b, at);
        pos = payload + static_cast<size_t>(size);
    }
    return b;
}

std::vector<char> otherByteOrderChunk(const std::vector<char>& chunk) {
    // Two words, 8 bytes in all, precede the image in a chunk.
    std::vector<char> image(chunk.begin() + 8, chunk.end());
    std::vector<char> b(chunk.begin(), chunk.begin() + 8);
    reverseAt(b, 0);
    reverseAt(b, 4);
    image = otherByteOrderImage(image);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

std::vector<char> oldChunk(const std::vector<OldProgram>& programs, int32_t current) {
    std::vector<char> b;
    put32(b, 0x01000000);
    put32(b, zyl::kUniqueID);
    put32(b, static_cast<int32_t>(programs.size()));
    put32(b, current);
    // Four zero words complete a header of eight words, so the first program starts at byte 32.
    for (int i = 0; i < 4; ++i) put32(b, 0);
    for (const OldProgram& p : programs) {
        char name[24] = {};
        // A name of 24 or more characters fills the field without a NUL; a shorter one is padded
        // with zeros.
        std::memcpy(name, p.name.data(), p.name.size() < 24 ? p.name.size() : 24);
        b.insert(b.end(), name, name + 24);
        for (float v : p.values) putFloat(b, v);
    }
    return b;
}

std::vector<char> bankImage(ZylMurmex2Effect& fx) {
    auto* editor = static_cast<CPresetSystemEditor*>(fx.getEditor());
    char* out = nullptr;
    const int n = editor->BankToBuffer(&out);
    std::vector<char> image(out, out + n);
    // The editor hands over a new[] buffer that the caller must free, so the bytes are copied out
    // first.
    delete[] out;
    return image;
}

std::vector<char> presetImage(ZylMurmex2Effect& fx) {
    auto* editor = static_cast<CPresetSystemEditor*>(fx.getEditor());
    char* out = nullptr;
    const int n = editor->PresetToBuffer(&out);
    std::vector<char> image(out, out + n);
    delete[] out;
    return image;
}

StoreSnapshot snapshot(CPresetSystemEffect& fx) {
    StoreSnapshot s;
    for (int p = 0; p < 16; ++p) {
        char name[24];
        zyl::readName(fx.getPresets()[p], name);
        // The explicit length keeps the bytes after the NUL, so snapshots also differ when only
        // the padding does.
        s.names[p].assign(name, 24);
        for (int i = 0; i < 25; ++i) s.values[p][i] = zyl::storedValue(fx.getPresets()[p], i);
    }
    return s;
}

}  // namespace testing_support
