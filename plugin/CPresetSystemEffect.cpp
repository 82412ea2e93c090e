/*
 * Keeps the preset records, applies one of them to the effect and carries the whole store in and
 * out of host chunks. Parameter calls reach the current record through presetNo. getChunk puts an
 * 8-byte head before the editor's bank image; setChunk checks that head and hands the body to the
 * editor, or goes to setChunkOld, which fills the store and ends in setPresetNo. State scopes nest
 * on that path, so the lock must admit its holder again.
 */
#include "plugin/CPresetSystemEffect.h"

#include <cstring>
#include <new>

#include "plugin/EditorLink.h"
#include "plugin/ImageFormat.h"
#include "plugin/OldBankLayout.h"

using namespace zyl;

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 1, kNumParams) {
    programsAreChunks(true);
    chunkBuffer = new (std::nothrow) char[kChunkCapacity];
    if (chunkBuffer) chunkCapacity = kChunkCapacity;
    curProgram.store(0, std::memory_order_relaxed);
    presetNo.store(0, std::memory_order_relaxed);
    presets = new (std::nothrow) PresetRecord[kNumPresets];
    if (presets)
        for (int p = 0; p < kNumPresets; ++p) clearRecord(presets[p]);
    // Cleared first, so the template is defined even when the store could not be allocated.
    clearRecord(templateRecord);
    if (presets) copyRecord(templateRecord, presets[0]);
    loadingPreset.store(false, std::memory_order_relaxed);
}

CPresetSystemEffect::~CPresetSystemEffect() {
    editorLink = nullptr;  // the editor object outlives this part of the effect by a moment
    delete[] presets;
    presets = nullptr;
    delete[] chunkBuffer;
    chunkBuffer = nullptr;
}

void CPresetSystemEffect::setParameter(VstInt32 index, float value) {
    if (presets && index >= 0 && index < kNumParams)
        storeValue(presets[presetNo.load(std::memory_order_relaxed)], index, value);
}

float CPresetSystemEffect::getParameter(VstInt32 index) {
    if (presets && index >= 0 && index < kNumParams)
        return storedValue(presets[presetNo.load(std::memory_order_relaxed)], index);
    return -1.0f;
}

long CPresetSystemEffect::getPresetNo() { return static_cast<long>(presetNo.load(std::memory_order_relaxed)); }

VstInt32 CPresetSystemEffect::getUniqueID() { return cEffect.uniqueID; }

void CPresetSystemEffect::setPresetNo(long n) {
    if (!presets || n < 0 || n >= kNumPresets) return;
    StateScope scope(*this);
    loadingPreset.store(true, std::memory_order_relaxed);
    curProgram.store(0, std::memory_order_relaxed);
    // Moves before the loop because the base setParameter writes to presets[presetNo]; moved
    // afterwards, the new values would overwrite the preset being left.
    presetNo.store(n, std::memory_order_relaxed);
    for (int i = 0; i < kNumParams; ++i) {
        // The old value once more, then the new one twice: hosts that only watch the
        // automation messages see every index move.
        setParameterAutomated(i, getParameter(i));
        const float v = storedValue(presets[n], i);
        setParameter(i, v);
        setParameterAutomated(i, v);
    }
    updateDisplay();
    loadingPreset.store(false, std::memory_order_relaxed);
}

void CPresetSystemEffect::setPresetName(const char* name) {
    StateScope scope(*this);
    curProgram.store(0, std::memory_order_relaxed);
    if (name && presets) setNameText(presets[presetNo.load(std::memory_order_relaxed)], name);
    updateDisplay();
}

void CPresetSystemEffect::setProgramName(char* name) {
    if (!name || !presets) return;
    StateScope scope(*this);
    // Bounds both the read and the result: a 30-character name is cut to its first 24, and the
    // zeroed extra byte ends it. The editor gets this copy, not the host's buffer.
    char copy[kPresetNameSize + 1] = {};
    std::memcpy(copy, name, strnlen(name, kPresetNameSize));
    setNameText(presets[presetNo.load(std::memory_order_relaxed)], copy);
    if (editorLink) editorLink->nameChangedExternal(copy);
}

void CPresetSystemEffect::getProgramName(char* text) {
    // getProgramNameIndexed leaves text untouched when it refuses, so the empty string is set
    // beforehand.
    text[0] = 0;
    getProgramNameIndexed(0, static_cast<VstInt32>(presetNo.load(std::memory_order_relaxed)), text);
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (!presets || index < 0 || index >= kNumPresets) return false;
    char name[kPresetNameSize];
    readName(presets[index], name);
    const size_t n = strnlen(name, kMaxPresetNameChars);
    std::memcpy(text, name, n);
    text[n] = 0;
    return true;
}

void CPresetSystemEffect::initializePreset(long n) {
    if (!presets || n < 0 || n >= kNumPresets) return;
    StateScope scope(*this);
    copyRecord(presets[n], templateRecord);
}

void CPresetSystemEffect::loadDefaults() {
    // Preset 0 must already hold its starting values here, since later initializePreset calls copy
    // this template.
    if (presets) copyRecord(templateRecord, presets[0]);
    if (editorLink) editorLink->loadDefaults();
}

VstInt32 CPresetSystemEffect::getChunk(void** data, bool) {
    if (!chunkBuffer || !editorLink) return 0;
    StateScope scope(*this);
    std::memset(chunkBuffer, 0, static_cast<size_t>(chunkCapacity));
    writeInt32(chunkBuffer, kChunkVersion);
    writeInt32(chunkBuffer + 4, getUniqueID());
    char* image = nullptr;
    // The image is ours to free, so each way out below deletes it. On failure the answer is 0 and
    // *data stays as it was.
    const int length = editorLink->BankToBuffer(&image);
    if (!image || length <= 0) {
        delete[] image;
        return 0;
    }
    if (length > chunkCapacity - kChunkHeadSize) {  // cannot happen with 25 parameters
        delete[] image;
        return 0;
    }
    std::memcpy(chunkBuffer + kChunkHeadSize, image, static_cast<size_t>(length));
    delete[] image;
    *data = chunkBuffer;
    return length + kChunkHeadSize;
}

VstInt32 CPresetSystemEffect::setChunk(void* data, VstInt32 size, bool isPreset) {
    if (!chunkBuffer || !presets || !data || size < kChunkHeadSize) return -1;
    StateScope scope(*this);
    const char* bytes = static_cast<const char*>(data);
    const VstInt32 id = getUniqueID();
    // The ID is tested before the version because it reveals the byte order: a writer's 0x01020304
    // read as 0x04030201 means every later field needs reversing.
    const int32_t chunkId = readInt32(bytes + 4, false);
    bool swapped;
    if (chunkId == id)
        swapped = false;
    else if (static_cast<uint32_t>(chunkId) == byteReversed(static_cast<uint32_t>(id)))
        swapped = true;
    else
        return -1;
    const int32_t version = readInt32(bytes, swapped);
    if (version == kOldChunkVersion) return setChunkOld(data, size, isPreset, swapped);
    if (version != kChunkVersion) return -1;

    if (size < kChunkHeadSize + kHeaderSize || !editorLink) return -1;
    newpresetheader header;
    // Copied out because the header may lie unaligned in the chunk, and so that swapping it leaves
    // the host's bytes alone.
    std::memcpy(&header, bytes + kChunkHeadSize, sizeof header);
    if (swapped) byteSwapHeader(&header);
    // The body must fit behind the 49 bytes of chunk head and image header: a 100-byte chunk
    // allows a bodySize of at most 51.
    if (header.bodySize < 0 ||
        static_cast<int64_t>(header.bodySize) > static_cast<int64_t>(size) - (kChunkHeadSize + kHeaderSize))
        return -1;
    editorLink->BufferToBank(bytes + kChunkHeadSize + kHeaderSize, &header, swapped);
    return 0;
}

VstInt32 CPresetSystemEffect::setChunkOld(const void* data, VstInt32 size, bool, bool swapped) {
    if (!presets || !data) return -1;
    StateScope scope(*this);

    // The header and as many programs as fit the old layout's full size; words the
    // chunk does not hold read as 0.
    char copy[kOldChunkSize] = {};
    const int copied = size < 0 ? 0 : size < kOldChunkSize ? size : kOldChunkSize;
    std::memcpy(copy, data, static_cast<size_t>(copied));
    const int32_t programCount = readInt32(copy + 8, swapped);
    const int32_t current = readInt32(copy + 12, swapped);

    if (programCount > 0 && size >= kOldChunkHeadSize) {
        // Values per program, derived from the chunk's full size, not the copied part, so the
        // stride stays right when there are more than 16 programs. For 2016 bytes and 16 programs:
        // (1984 / 16 - 24) / 4 = 25. Programs under 24 bytes make k negative, which
        // readOldPrograms accepts.
        const int32_t k = ((size - kOldChunkHeadSize) / programCount - 24) / 4;
        if (readOldPrograms(*this, copy + kOldChunkHeadSize, copied - kOldChunkHeadSize, swapped, programCount, k) < 0)
            return -1;
    }
    // Reached only when no value was refused, so a refused chunk also keeps the current preset. An
    // out-of-range number selects preset 0.
    setPresetNo(current >= 0 && current < kNumPresets ? current : 0);
    return 0;
}
