// Writes the seed corpora of fuzz_chunk and fuzz_images: small valid chunks and images in
// both byte orders and the old layouts. Run once after a change of the format:
//   corpus_writer tests/fuzz/corpus
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Writes in the byte order of the machine that runs the tool; the opposite order comes from
// otherOrder.
void put32(std::vector<char>& b, int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
}

// Replaces an existing file, but the directory must already exist because ofstream does not create
// one.
void write(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

// The prefix is the byte from which fuzz_images picks its reader, modulo 8, before it treats the
// rest as the image.
std::vector<char> withSelector(char selector, const std::vector<char>& image) {
    std::vector<char> b{selector};
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// The writer returns the length and hands over an array that is freed here with delete[] once it
// has been copied.
std::vector<char> image(CPresetSystemEditor& e, int (CPresetSystemEditor::*writer)(char**)) {
    char* out = nullptr;
    const int n = (e.*writer)(&out);
    std::vector<char> b(out, out + n);
    delete[] out;
    return b;
}

// Reverses every 32-bit field of a current-layout image but the kind and the names.
std::vector<char> otherOrder(const std::vector<char>& img, size_t start) {
    std::vector<char> b = img;
    auto rev = [&](size_t at) { std::swap(b[at], b[at + 3]), std::swap(b[at + 1], b[at + 2]); };
    // Reads from img, not from b, so counts, types and sizes still come out in native order after
    // their copies in b have been reversed.
    auto get = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, img.data() + at, 4);
        return v;
    };
    rev(start);
    // The header is 41 bytes: one field, the single kind byte at offset 4, which is skipped, then
    // nine more fields.
    for (size_t at = start + 5; at < start + 41; at += 4) rev(at);
    size_t pos = start + 41;
    // The field at offset 13 is the number of blocks; the size check ends the walk if no full
    // 12-byte block header is left.
    for (int32_t k = 0; k < get(start + 13) && pos + 12 <= img.size(); ++k) {
        const int32_t type = get(pos), size = get(pos + 4);
        for (size_t at = pos; at < pos + 12; at += 4) rev(at);
        // Type 0 blocks begin with a 24-byte name that must keep its order. With a size of 124,
        // the reversal covers the 25 values after it.
        for (size_t at = pos + 12 + (type == 0 ? 24 : 0); at + 4 <= pos + 12 + static_cast<size_t>(size); at += 4) rev(at);
        pos += 12 + static_cast<size_t>(size);
    }
    return b;
}

// A 5-byte head, then 124 bytes per slot: a 24-byte zero-padded name and 25 floats. One slot makes
// 129 bytes, sixteen make 1989.
std::vector<char> oldLayout(char kind, int slots) {
    std::vector<char> b;
    put32(b, zyl::kUniqueID);
    b.push_back(kind);
    for (int k = 0; k < slots; ++k) {
        std::string name = "Seed " + std::to_string(k);
        name.resize(24, '\0');
        b.insert(b.end(), name.begin(), name.end());
        for (int i = 0; i < 25; ++i) {
            // Steps through 0.0 to 1.0 in tenths and shifts by one per slot, so neighbouring slots
            // differ: k = 3, i = 9 gives 0.1.
            const float v = static_cast<float>((i + k) % 11) / 10.0f;
            char c[4];
            std::memcpy(c, &v, 4);
            b.insert(b.end(), c, c + 4);
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_writer CORPUS_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    fuzz::Instance& in = fuzz::Instance::get();
    in.fx->setPresetNo(6);
    CPresetSystemEditor& e = *in.editor;

    const std::vector<char> chunk = fuzz::chunkOf(*in.fx);
    write(dir + "/chunk/factory.chunk", chunk);
    // A chunk puts two 32-bit fields before its image. They are reversed by hand here; otherOrder
    // starts at byte 8 and leaves them alone, so only its bytes from there on are appended.
    std::vector<char> swapped(chunk.begin(), chunk.begin() + 8);
    std::swap(swapped[0], swapped[3]), std::swap(swapped[1], swapped[2]);
    std::swap(swapped[4], swapped[7]), std::swap(swapped[5], swapped[6]);
    const std::vector<char> swappedImage = otherOrder(chunk, 8);
    swapped.insert(swapped.end(), swappedImage.begin() + 8, swappedImage.end());
    write(dir + "/chunk/other-byte-order.chunk", swapped);
    std::vector<char> old;
    put32(old, zyl::kOldChunkVersion);
    put32(old, zyl::kUniqueID);
    put32(old, 16);
    put32(old, 3);
    for (int i = 0; i < 4; ++i) put32(old, 0);
    const std::vector<char> programs = oldLayout(0, 16);
    // Skips the 5-byte head of the old image, since this chunk has its own 32-byte head with the
    // ID in it. The kind passed above is therefore dropped, and the file comes to 2016 bytes.
    old.insert(old.end(), programs.begin() + 5, programs.end());
    write(dir + "/chunk/old-layout.chunk", old);

    const std::vector<char> bank = image(e, &CPresetSystemEditor::BankToBuffer);
    const std::vector<char> preset = image(e, &CPresetSystemEditor::PresetToBuffer);
    write(dir + "/images/bank.img", withSelector(0, bank));
    write(dir + "/images/bank-other-byte-order.img", withSelector(0, otherOrder(bank, 0)));
    write(dir + "/images/preset.img", withSelector(1, preset));
    write(dir + "/images/preset-other-byte-order.img", withSelector(3, otherOrder(preset, 0)));
    // The old images keep their ID and kind bytes, so they go through the general readers 0 and 1;
    // readers 6 and 7 expect the slots alone.
    write(dir + "/images/old-preset.img", withSelector(1, oldLayout(zyl::kKindOldPreset, 1)));
    write(dir + "/images/old-bank.img", withSelector(0, oldLayout(zyl::kKindOldBank, 16)));
    const std::vector<char> midi = image(e, &CPresetSystemEditor::MidiToBuffer);
    write(dir + "/images/midi.img", withSelector(4, midi));
    return 0;
}
