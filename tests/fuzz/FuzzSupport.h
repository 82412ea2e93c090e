#pragma once
// One effect per fuzzing process, on a host that answers only the version query, and the
// factory chunk that puts it back after every input.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "plugin/Diagnostics.h"
#include "plugin/ZylMurmex2Effect.h"
#include "presets/CPresetSystemEditor.h"

namespace fuzz {

inline VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline std::vector<char> chunkOf(ZylMurmex2Effect& fx) {
    void* data = nullptr;
    const VstInt32 n = fx.getChunk(&data, false);
    if (n <= 0) return {};
    return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + n);
}

struct Instance {
    ZylMurmex2Effect* fx;
    CPresetSystemEditor* editor;
    std::vector<char> factory;

    static Instance& get() {
        static Instance* instance = [] {
            zyl::setDiagnosticsEnabled(false);  // out-of-range values are the fuzzer's daily bread
            auto* i = new Instance;
            i->fx = new ZylMurmex2Effect(quietHost);
            i->editor = static_cast<CPresetSystemEditor*>(i->fx->getEditor());
            i->factory = chunkOf(*i->fx);
            return i;
        }();
        return *instance;
    }

    void reset() {
        if (fx->setChunk(factory.data(), static_cast<VstInt32>(factory.size()), false) != 0) std::abort();
    }
};

// The fuzzer's bytes in a buffer of exactly their size, so that any read past them is
// caught by AddressSanitizer.
inline std::unique_ptr<char[]> exactCopy(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    return copy;
}

}  // namespace fuzz
