/*
 * Holds nine constant presets and serves them under sixteen preset numbers. factoryPreset maps a
 * number to a table row, and writeFactoryPreset copies that row into a record. Columns follow the
 * parameter index, so a value's position alone decides which parameter it sets.
 */
#include "plugin/FactoryPresets.h"

#include "plugin/Parameters.h"

namespace zyl {
namespace {

// Column 3 uses the four positions 0, 1/3, 2/3 and 1, in line with the step of one third that
// stepsOf gives this parameter.
constexpr float k1_3 = 1.0f / 3.0f;
constexpr float k2_3 = 2.0f / 3.0f;

// Columns by parameter index; the dummies 9, 15, 20, 21 are 0.
//   0    1    2    3     4     5     6     7     8     9  10    11    12    13    14    15 16    17    18   19    20 21 22    23    24
constexpr FactoryPreset kPresets[9] = {
    {"Default",
     {1, 0, 0, 0,    0.5f, 0,    0,    1,     0.5f,  0, 0.5f, 0,    0,    1,    0.5f,  0, 0.5f,  1,     0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Basic II",
     {1, 0, 0, 0,    0.5f, 0.2f, 0.2f, 0.6f,  0.5f,  0, 0.7f, 0.5f, 0.7f, 0.8f, 0.5f,  0, 0.5f,  0,     0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Classic III",
     {1, 0, 0, k1_3, 0.5f, 0.2f, 0.2f, 0.6f,  0.6f,  0, 0.7f, 0.5f, 0.7f, 0.8f, 0.5f,  0, 0.5f,  0.35f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Dual II",
     {1, 0, 0, k2_3, 0.5f, 0.1f, 0.5f, 0.7f,  0.5f,  0, 0.7f, 0.3f, 0.8f, 0.9f, 0.35f, 0, 0.5f,  0.5f,  0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Dual III",
     {1, 0, 0, 1,    0.5f, 0.1f, 0.5f, 0.7f,  0.5f,  0, 0.7f, 0.3f, 0.8f, 0.9f, 0.35f, 0, 0.5f,  0.5f,  0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Wide Spread",
     {1, 0, 0, 1,    0.7f, 0.1f, 0,    0.7f,  0.5f,  0, 0.9f, 0.3f, 0.3f, 0.9f, 0.4f,  0, 0.8f,  1,     0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Smooth & Dark",
     {1, 0, 0, 1,    0.9f, 0,    0.5f, 0.25f, 0.6f,  0, 0.9f, 0.1f, 0.1f, 0.5f, 0.4f,  0, 0.8f,  1,     0, 0.4f, 0, 0, 0.5f, 0.5f, 0}},
    {"Pingy",
     {1, 0, 0, 0,    0.5f, 0.5f, 0.7f, 0.8f,  0.65f, 0, 1,    0.2f, 0.2f, 0.6f, 0.5f,  0, 0.15f, 1,     0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
    {"Init",
     {1, 0, 0, 0,    0.5f, 0,    0,    1,     0.5f,  0, 0.5f, 0,    0,    1,    0.5f,  0, 0.5f,  1,     0, 0.5f, 0, 0, 0.5f, 0.5f, 0}},
};

}  // namespace

// Numbers below 0 get row 0 and those from 8 up the last row, so n = 12 yields "Init" and no n
// reads outside the table.
const FactoryPreset& factoryPreset(int n) { return kPresets[n < 8 ? (n < 0 ? 0 : n) : 8]; }

void writeFactoryPreset(int n, PresetRecord& r) {
    const FactoryPreset& p = factoryPreset(n);
    setNameText(r, p.name);
    // Dummies are not written, so r must already hold defined values there, for instance from
    // clearRecord.
    for (int i = 0; i < kNumParams; ++i)
        if (!isDummyParameter(i)) storeValue(r, i, p.values[i]);
}

}  // namespace zyl
