// The preset image, bank image and MIDI map image writers and readers of the editor base.
// Every reader stays within the bytes its caller bounded; counts, sizes and indices from
// the data only ever shorten what is read.
#include <cstring>
#include <new>

#include "plugin/CPresetSystemEffect.h"
#include "plugin/Diagnostics.h"
#include "plugin/ImageFormat.h"
#include "plugin/OldBankLayout.h"
#include "presets/CPresetSystemEditor.h"

using namespace zyl;

namespace {

// Counts the parameters that isDummy lets through. The image writers size their buffers from this
// number and then loop with the same test, so the two must go on skipping the same indices: one
// block more than counted would run past the allocation.
int countReal(CPresetSystemEffect* fx) {
    int n = 0;
    for (int i = 0; i < kNumParams; ++i)
        if (!fx->isDummy(i)) ++n;
    return n;
}

// The header is filled in a local struct and copied over, so p needs no particular alignment.
// bodySize counts the bytes after the header, and numBlocks includes the name blocks.
void writeHeader(char* p, int32_t id, char kind, int32_t numBlocks, int32_t currentPreset, int32_t bodySize) {
    newpresetheader h{};
    h.uniqueID = id;
    h.kind = kind;
    h.version = kImageVersion;
    h.numParams = kNumParams;
    h.numBlocks = numBlocks;
    h.currentPreset = currentPreset;
    h.bodySize = bodySize;
    std::memcpy(p, &h, sizeof h);
}

// A block opens with three 32-bit fields: type at offset 0, payload size at 4 and preset number at
// 8. The size leaves out the head itself, so forEachBlock adds kBlockHeadSize to reach the next
// block. The result points at the payload.
char* writeBlockHead(char* p, int32_t type, int32_t size, int32_t preset) {
    writeInt32(p, type);
    writeInt32(p + 4, size);
    writeInt32(p + 8, preset);
    return p + kBlockHeadSize;
}

char* writeNameBlock(char* p, int32_t preset, const PresetRecord& r) {
    p = writeBlockHead(p, kBlockName, kNamePayloadSize, preset);
    readName(r, p);  // the rest of the payload stays zero
    return p + kNamePayloadSize;
}

// The payload holds the parameter index at offset 0 and the value at 12. Bytes 4 to 11 are not
// written here and are zero because the callers allocate with new char[length](). The float ends
// at byte 16, which is the smallest size the readers accept for such a block.
char* writeValueBlock(char* p, int32_t type, int32_t preset, int32_t param, float v) {
    p = writeBlockHead(p, type, kParameterPayloadSize, preset);
    writeInt32(p, param);
    writeFloat32(p + 12, v);
    return p + kParameterPayloadSize;
}

// Walks the blocks of a body within its size; stops at the first block that would not fit.
template <typename Visit>
void forEachBlock(const char* body, const newpresetheader* header, bool swap, Visit visit) {
    // A negative body size counts as an empty body, so the first block already fails the fit test.
    const int64_t size = header->bodySize > 0 ? header->bodySize : 0;
    // Positions are 64-bit: a block size close to the 32-bit maximum added to pos would otherwise
    // wrap and could pass the test below.
    int64_t pos = 0;
    for (int32_t b = 0; b < header->numBlocks; ++b) {
        if (pos + kBlockHeadSize > size) return;
        const int32_t type = readInt32(body + pos, swap);
        const int32_t blockSize = readInt32(body + pos + 4, swap);
        // Tested before the visit, so a visitor may read blockSize bytes of payload without a
        // bounds check of its own. It still has to check that the size covers the fields it wants.
        if (blockSize < 0 || pos + kBlockHeadSize + blockSize > size) return;
        // A visitor returns false to end the walk; to pass over a block it does not want, it
        // returns true.
        if (!visit(type, blockSize, body + pos, body + pos + kBlockHeadSize)) return;
        pos += kBlockHeadSize + blockSize;
    }
}

}  // namespace

// Writes the current preset as a header, one name block and one value block for each real
// parameter. The caller owns the array and frees it with delete[]. On failure the result is 0 and
// *out is left alone, so callers set it to null first.
int CPresetSystemEditor::PresetToBuffer(char** out) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx) return 0;
    // One whole state: no chunk load or preset change lands half-way through the image.
    CPresetSystemEffect::StateScope scope(*fx);
    const int32_t id = fx->getUniqueID();
    PresetRecord* store = fx->getPresets();
    if (!store) return 0;
    const long cur = fx->getPresetNo();
    const int n = countReal(fx);
    // With n = 3 the body is one name block and three parameter blocks, and the header below
    // announces 1 + 3 = 4 blocks.
    const int bodySize = kNameBlockSize + kParameterBlockSize * n;
    const int length = kHeaderSize + bodySize;
    char* image = new (std::nothrow) char[length]();
    if (!image) return 0;
    writeHeader(image, id, kKindPreset, 1 + n, 0, bodySize);
    // The blocks carry preset number 0 whatever slot is current; BufferToPreset ignores that
    // number and fills the slot current at load time.
    char* p = writeNameBlock(image + kHeaderSize, 0, store[cur]);
    for (int i = 0; i < kNumParams; ++i)
        if (!fx->isDummy(i)) p = writeValueBlock(p, kBlockParameter, 0, i, storedValue(store[cur], i));
    *out = image;
    return length;
}

// Same layout and ownership as PresetToBuffer, repeated for each preset in slot order, with the
// current preset number kept in the header.
int CPresetSystemEditor::BankToBuffer(char** out) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx) return 0;
    // One whole state: no chunk load or preset change lands half-way through the image.
    CPresetSystemEffect::StateScope scope(*fx);
    const int32_t id = fx->getUniqueID();
    PresetRecord* store = fx->getPresets();
    if (!store) return 0;
    const int n = countReal(fx);
    const int bodySize = kNumPresets * (kNameBlockSize + kParameterBlockSize * n);
    const int length = kHeaderSize + bodySize;
    char* image = new (std::nothrow) char[length]();
    if (!image) return 0;
    writeHeader(image, id, kKindBank, kNumPresets * (1 + n), static_cast<int32_t>(fx->getPresetNo()), bodySize);
    char* p = image + kHeaderSize;
    for (int preset = 0; preset < kNumPresets; ++preset) {
        // The name block has to precede the values of its preset: BufferToBank resets the preset
        // when it meets the name, which would wipe values read earlier.
        p = writeNameBlock(p, preset, store[preset]);
        for (int i = 0; i < kNumParams; ++i) {
            if (fx->isDummy(i)) continue;
            float v = storedValue(store[preset], i);
            // An out-of-range value is reported as found, then limited in the image alone; the
            // stored preset keeps it. For example 1.5 is written as 1.0 and -0.2 as 0.0.
            if (!inUnitRange(v)) {
                char name[kPresetNameSize];
                readName(store[preset], name);
                reportInvalidValue(i, v, "save", preset, name);
                v = v > 1.0f ? 1.0f : 0.0f;
            }
            p = writeValueBlock(p, kBlockParameter, preset, i, v);
        }
    }
    *out = image;
    return length;
}

// Loads block by block straight into the store, without a way back: a body that ends early leaves
// the presets read so far changed. Presets that no block names keep their contents.
void CPresetSystemEditor::BufferToBank(const char* body, newpresetheader* header, bool swap) {
    CPresetSystemEffect* fx = presetEffect;
    PresetRecord* store = fx ? fx->getPresets() : nullptr;
    if (!store || !header || header->numBlocks < 0) return;
    // A selection outside the bank falls back to preset 0.
    const int32_t sel = header->currentPreset >= 0 && header->currentPreset < kNumPresets ? header->currentPreset : 0;

    forEachBlock(body, header, swap, [&](int32_t type, int32_t size, const char* head, const char* payload) {
        const int32_t preset = readInt32(head + 8, swap);
        // A block for an unknown preset is passed over and the walk goes on, since its size still
        // leads to the next one.
        if (preset < 0 || preset >= kNumPresets) return true;
        if (type == kBlockName && size >= kPresetNameSize) {
            // Resetting first gives the parameters that the image lacks their initial values
            // instead of those of the preset being replaced.
            fx->initializePreset(preset);
            writeName(store[preset], payload);
            stripSelect(preset);
            stripSetCurrentTitle(payload);
        } else if (type == kBlockParameter && size >= 16) {
            const int32_t param = readInt32(payload, swap);
            float v = readFloat32(payload + 12, swap);
            // A bank load limits a bad value and carries on, where BufferToPreset gives up the
            // whole image. The name reported is the one in the store at this point, which is the
            // new one once the name block has been read.
            if (!inUnitRange(v)) {
                char name[kPresetNameSize];
                readName(store[preset], name);
                reportInvalidValue(param, v, "load", preset, name);
                v = v > 1.0f ? 1.0f : 0.0f;
            }
            if (param >= 0 && param < kNumParams) storeValue(store[preset], param, v);
        }
        return true;
    });

    char name[kPresetNameSize + 1];
    // Read after the walk, so this is the name just loaded if the image brought one.
    readNameText(store[sel], name);
    stripSelect(sel);
    stripSetNameText(name);
    fx->setPresetNo(sel);
}

// Replaces the current preset or leaves it as it was. The old record is kept in before, because
// the blocks are written directly into the live slot while they are being checked.
void CPresetSystemEditor::BufferToPreset(const char* body, newpresetheader* header, bool swap) {
    CPresetSystemEffect* fx = presetEffect;
    PresetRecord* store = fx ? fx->getPresets() : nullptr;
    if (!store || !header) return;
    const long cur = fx->getPresetNo();
    PresetRecord before;
    copyRecord(before, store[cur]);
    fx->initializePreset(cur);
    if (header->numBlocks < 0) {
        copyRecord(store[cur], before);
        return;
    }

    bool refused = false;
    forEachBlock(body, header, swap, [&](int32_t type, int32_t size, const char*, const char* payload) {
        if (type == kBlockName && size >= kPresetNameSize) {
            writeName(store[cur], payload);
            stripSelect(static_cast<int>(cur));
            stripSetCurrentTitle(payload);
        } else if (type == kBlockParameter && size >= 16) {
            const int32_t param = readInt32(payload, swap);
            const float v = readFloat32(payload + 12, swap);
            // Unknown indices are skipped before the range test, so a bad value under an index
            // this build lacks does not cost the user the rest of the preset.
            if (param < 0 || param >= kNumParams) return true;
            if (!inUnitRange(v)) {
                refused = true;
                return false;
            }
            storeValue(store[cur], param, v);
        }
        return true;
    });
    // The name block may already have changed the strip's title, so the title goes back together
    // with the record.
    if (refused) {
        copyRecord(store[cur], before);
        char name[kPresetNameSize + 1];
        readNameText(before, name);
        stripSetCurrentTitle(name);
        return;
    }

    char name[kPresetNameSize + 1];
    readNameText(store[cur], name);
    stripSetNameText(name);
    stripSetCurrentTitle(name);
    fx->setPresetName(name);
    fx->setPresetNo(cur);
}

// Reads the layout without blocks: the name, then one float per parameter in index order. Index 3,
// for instance, lies 12 bytes after the name. A short count leaves the remaining parameters at
// their initial values, and a count above kNumParams is cut.
void CPresetSystemEditor::BufferToPresetOld(const char* data, bool swap, int count) {
    CPresetSystemEffect* fx = presetEffect;
    PresetRecord* store = fx ? fx->getPresets() : nullptr;
    if (!store || !data) return;
    const long cur = fx->getPresetNo();
    PresetRecord before;
    copyRecord(before, store[cur]);
    fx->initializePreset(cur);
    writeName(store[cur], data);

    const int values = count < 0 ? 0 : count < kNumParams ? count : kNumParams;
    for (int i = 0; i < values; ++i) {
        if (fx->isDummyOld(i)) continue;  // its float still takes its place
        const float v = readFloat32(data + kPresetNameSize + 4 * i, swap);
        if (!inUnitRange(v)) {
            // The strip has not been touched yet, so restoring the record is enough here.
            copyRecord(store[cur], before);
            return;
        }
        storeValue(store[cur], i, v);
    }

    char name[kPresetNameSize + 1];
    readNameText(store[cur], name);
    stripSetNameText(name);
    stripSetCurrentTitle(name);
    fx->setPresetName(name);
    fx->setPresetNo(cur);
}

void CPresetSystemEditor::BufferToBankOld(const char* data, bool swap, int numSlots, int numValues) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx || !fx->getPresets() || !data) return;
    PresetRecord* store = fx->getPresets();

    // A negative value count describes no layout the caller could have bounded: no slot.
    const int64_t slotSize = kPresetNameSize + 4 * static_cast<int64_t>(numValues);
    const int64_t length = numValues < 0 || numSlots <= 0 ? 0 : slotSize * (numSlots < kNumPresets ? numSlots : kNumPresets);
    const int slots = readOldPrograms(*fx, data, length, swap, numSlots, numValues);
    // A negative result ends the load before the strip or the preset selection is touched.
    if (slots < 0) return;
    for (int k = 0; k < slots; ++k) {
        char name[kPresetNameSize + 1];
        readNameText(store[k], name);
        stripSelect(k);
        stripSetCurrentTitle(name);
    }

    char name[kPresetNameSize + 1];
    readNameText(store[0], name);
    stripSelect(0);
    stripSetNameText(name);
    fx->setPresetNo(0);
}

// Like PresetToBuffer, but with MIDI blocks and no name block, so the block count is n itself. The
// map entry of parameter i is read from effect parameter 25 + i; for parameter 3 that is 28.
int CPresetSystemEditor::MidiToBuffer(char** out) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx) return 0;
    const int n = countReal(fx);
    const int bodySize = kParameterBlockSize * n;
    const int length = kHeaderSize + bodySize;
    char* image = new (std::nothrow) char[length]();
    if (!image) return 0;
    writeHeader(image, fx->getUniqueID(), kKindMidiMap, n, 0, bodySize);
    char* p = image + kHeaderSize;
    for (int i = 0; i < kNumParams; ++i)
        if (!fx->isDummy(i)) p = writeValueBlock(p, kBlockMidi, 0, i, fx->getParameter(25 + i));
    *out = image;
    return length;
}

// Puts entries back at the same offset of 25 that MidiToBuffer reads from. An unknown index or a
// value out of range drops that entry alone.
void CPresetSystemEditor::BufferToMidi(const char* body, newpresetheader* header, bool swap) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx || !header || header->numBlocks <= 0) return;
    forEachBlock(body, header, swap, [&](int32_t type, int32_t size, const char*, const char* payload) {
        if (type == kBlockMidi && size >= 16) {
            const int32_t param = readInt32(payload, swap);
            const float v = readFloat32(payload + 12, swap);
            if (param >= 0 && param < kNumParams && inUnitRange(v)) fx->setParameter(25 + param, v);
        }
        return true;
    });
}

void CPresetSystemEditor::BufferToMidiOld(const char* data, bool swap, int count) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx || !data) return;
    const int values = count < 0 ? 0 : count < kNumParams ? count : kNumParams;
    for (int i = 0; i < values; ++i) {
        if (fx->isDummyOld(i)) continue;
        const float v = readFloat32(data + 4 * i, swap);
        // Stops at the first bad value; entries set before it stay set, because each one goes to
        // the effect at once.
        if (!inUnitRange(v)) return;
        fx->setParameter(25 + i, v);
    }
}

// Checks the size, the id, the kind and then the bounds, and hands the body to a reader only after
// these pass, so a rejected image changes no preset. The StateScope is taken here because the
// BufferTo readers take none themselves.
CPresetSystemEditor::ImageResult CPresetSystemEditor::readImage(const char* data, size_t length, ImageUse use,
                                                                bool invertOrder) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx || !data) return ImageResult::notOurs;
    if (length > static_cast<size_t>(kMaxImageSize)) return ImageResult::tooLarge;
    // A file, memory or default load is one state operation, like a chunk load: two at
    // once leave one of them.
    CPresetSystemEffect::StateScope scope(*fx);
    // The id fills bytes 0 to 3 and the kind is byte 4, so five bytes are the least that can be
    // examined.
    if (length <= 4) return ImageResult::damaged;
    const int64_t size = static_cast<int64_t>(length);
    const uint32_t id = static_cast<uint32_t>(fx->getUniqueID());
    const uint32_t first = static_cast<uint32_t>(readInt32(data, false));
    bool swapped;
    // The id doubles as the byte-order mark: found reversed, all later numbers are swapped too.
    if (first == byteReversed(id))
        swapped = true;
    else if (first == id)
        swapped = false;
    else
        return ImageResult::notOurs;
    // Applied after the id has matched, so a reversed load still accepts just the images of this
    // plug-in and merely reads their numbers the other way round.
    if (invertOrder) swapped = !swapped;

    const char kind = data[4];
    const bool bankKind = kind == kKindOldBank || kind == kKindBank;
    const bool presetKind = kind == kKindOldPreset || kind == kKindPreset;
    if (!(use == ImageUse::bank ? bankKind : presetKind)) return ImageResult::otherKind;

    if (kind == kKindOldPreset) {
        if (size < 5 + kPresetNameSize) return ImageResult::damaged;
        // 29 is the 5 leading bytes plus a 24-byte name. An image of 129 bytes thus gives (129 -
        // 29) / 4 = 25 values, and a trailing partial float is dropped.
        BufferToPresetOld(data + 5, swapped, static_cast<int>((size - 29) / 4));
        return ImageResult::read;
    }
    if (kind == kKindOldBank) {
        // The old bank stores no slot size, so it is worked out from the length: 1989 bytes give
        // 1984 / 16 = 124 per slot, hence (124 - 24) / 4 = 25 values.
        const int64_t slot = (size - 5) / 16;
        if (slot < kPresetNameSize) return ImageResult::damaged;
        BufferToBankOld(data + 5, swapped, kNumPresets, static_cast<int>((slot - 24) / 4));
        return ImageResult::read;
    }
    // A header cut short or a body beyond the bytes is a damaged image: reading what is
    // there would reset the preset it names and fill it with nothing.
    if (size < kHeaderSize) return ImageResult::damaged;
    newpresetheader header;
    // Copied out because data need not be aligned for the struct, and because the swap must not
    // alter the caller's bytes.
    std::memcpy(&header, data, sizeof header);
    if (swapped) byteSwapHeader(&header);
    // This is the bound that forEachBlock relies on, since it trusts bodySize. Bytes after the
    // body are allowed and ignored.
    if (header.bodySize < 0 || header.bodySize > size - kHeaderSize) return ImageResult::damaged;
    if (kind == kKindPreset)
        BufferToPreset(data + kHeaderSize, &header, swapped);
    else
        BufferToBank(data + kHeaderSize, &header, swapped);
    return ImageResult::read;
}
