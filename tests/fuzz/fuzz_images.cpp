// Arbitrary bytes to each image reader of the editor base. The first byte chooses the
// reader; the rest is the image or block data, handed over in a buffer of its exact size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugin/ImageFormat.h"
#include "tests/fuzz/FuzzSupport.h"

using ImageUse = CPresetSystemEditor::ImageUse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::Instance& in = fuzz::Instance::get();
    const uint8_t reader = data[0] % 8;
    ++data;
    --size;
    std::unique_ptr<char[]> bytes = fuzz::exactCopy(data, size);
    const char* b = bytes.get();
    const bool swap = size % 2 == 1;
    CPresetSystemEditor& e = *in.editor;
    switch (reader) {
    case 0: e.readImage(b, size, ImageUse::bank); break;
    case 1: e.readImage(b, size, ImageUse::preset); break;
    case 2: e.readImage(b, size, ImageUse::bank, true); break;
    case 3: e.readImage(b, size, ImageUse::preset, true); break;
    case 4: {  // a MIDI map image: header, then a body bounded like the others
        newpresetheader h{};
        std::memcpy(&h, b, size < sizeof h ? size : sizeof h);
        if (swap) byteSwapHeader(&h);
        const int64_t present = size > sizeof h ? static_cast<int64_t>(size - sizeof h) : 0;
        if (h.bodySize < 0 || h.bodySize > present) h.bodySize = static_cast<int32_t>(present);
        e.BufferToMidi(b + (size < sizeof h ? size : sizeof h), &h, swap);
        break;
    }
    case 5: e.BufferToMidiOld(b, swap, static_cast<int>(size / 4)); break;
    case 6:  // the old bank layout, with as many values per slot as the bytes hold
        if (size / 16 >= 24) e.BufferToBankOld(b, swap, 16, static_cast<int>((size / 16 - 24) / 4));
        break;
    case 7:
        if (size >= 24) e.BufferToPresetOld(b, swap, static_cast<int>((size - 24) / 4));
        break;
    }
    if (in.fx->getPresetNo() < 0 || in.fx->getPresetNo() > 15) std::abort();
    if (fuzz::chunkOf(*in.fx).size() != 13489) std::abort();
    in.reset();
    return 0;
}
