/*
 * Decodes old programs straight into the live store, keeping a copy of all the records so that one
 * bad value can undo the programs already written.
 */
#include "plugin/OldBankLayout.h"

#include "plugin/CPresetSystemEffect.h"
#include "plugin/ImageFormat.h"

namespace zyl {

int readOldPrograms(CPresetSystemEffect& fx, const char* data, int64_t length, bool swap, int numPrograms,
                    int numValues) {
    PresetRecord* store = fx.getPresets();
    if (!store || !data || numPrograms <= 0) return 0;
    // A negative count shortens the stride: -5 values give 24 - 20 = 4 bytes, so names overlap.
    // From -7 down the second start is negative and ends the loop.
    const int64_t stride = kPresetNameSize + 4 * static_cast<int64_t>(numValues);
    const int programs = numPrograms < kNumPresets ? numPrograms : kNumPresets;
    const int values = numValues < 0 ? 0 : numValues < kNumParams ? numValues : kNumParams;

    PresetRecord before[kNumPresets];
    for (int p = 0; p < kNumPresets; ++p) copyRecord(before[p], store[p]);

    int read = 0;
    for (int p = 0; p < programs; ++p) {
        const int64_t start = p * stride;
        if (start < 0 || start + kPresetNameSize > length) break;
        fx.initializePreset(p);
        writeName(store[p], data + start);
        ++read;
        for (int i = 0; i < values; ++i) {
            if (fx.isDummyOld(i)) continue;
            const int64_t at = start + kPresetNameSize + 4 * i;
            // A program cut short still counts as read; its remaining values stay those of the
            // template.
            if (at + 4 > length) break;
            const float v = readFloat32(data + at, swap);
            if (!inUnitRange(v)) {
                for (int q = 0; q < kNumPresets; ++q) copyRecord(store[q], before[q]);
                return -1;
            }
            storeValue(store[p], i, v);
        }
    }
    return read;
}

}  // namespace zyl
