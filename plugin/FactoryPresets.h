#pragma once
// The 16 presets a new instance starts from.
#include "plugin/PresetRecord.h"

namespace zyl {

struct FactoryPreset {
    const char* name;
    float values[kNumParams];
};

// Presets 0..15 (8 to 15 are "Init" with the values of "Default").
const FactoryPreset& factoryPreset(int n);

// Writes preset n into r, the name NUL-padded to 24 bytes; dummy indices stay as they are.
void writeFactoryPreset(int n, PresetRecord& r);

}  // namespace zyl
