#pragma once
// The 25 host parameters: the one table of what each index is (name, property group,
// global or not, panel caption), their display texts and properties.
#include "platform/vst/AEffect.h"
#include "plugin/PresetRecord.h"

namespace zyl {

enum ParamIndex : int {
    kFeedIO = 0,
    kSelect = 1,
    kMonoStereo = 2,
    kType = 3,
    kTimeA = 4,
    kHpfA = 5,
    kPresenA = 6,
    kDampA = 7,
    kTrimA = 8,
    kTimeB = 10,
    kHpfB = 11,
    kPresenB = 12,
    kDampB = 13,
    kTrimB = 14,
    kDiffus = 16,
    kSpread = 17,
    kPanBal = 18,
    kPanKnob = 19,
    kDry = 22,
    kWet = 23,
    kQuality = 24,
    // Dummies: no name, no control, no display text, left out of images.
    kUnused9 = 9,
    kUnused15 = 15,
    kUnused20 = 20,
    kUnused21 = 21,
};

// Property groups of getParameterProperties; `none` marks a dummy.
enum class ParamGroup { none, S, T, K1, K2 };

struct ParameterInfo {
    const char* name;      // what the host shows; at most 7 characters
    ParamGroup group;
    bool global;           // written into all 16 presets when changed outside a preset application
    bool keepsLiveValue;   // the effect keeps a live value (15, 20 and 21 store theirs, unread)
    const char* caption;   // printed on the panel by its control; null without a control
};

// Indexed by parameter index.
inline constexpr ParameterInfo kParameterTable[kNumParams] = {
    {"Feed IO", ParamGroup::S, true, true, "Feed IO"},      // 0
    {"Select", ParamGroup::S, true, true, "Select"},        // 1
    {"Mo/St", ParamGroup::S, true, true, "Mo/St"},          // 2
    {"Type", ParamGroup::T, false, true, "Type"},           // 3
    {"TimeA", ParamGroup::K1, false, true, "Time"},         // 4
    {"HpfA", ParamGroup::K2, false, true, "HPF"},           // 5
    {"PresenA", ParamGroup::K2, false, true, "Presence"},   // 6
    {"DampA", ParamGroup::K2, false, true, "Damping"},      // 7
    {"TrimA", ParamGroup::K1, false, true, "Trim"},         // 8
    {"", ParamGroup::none, false, false, nullptr},          // 9
    {"TimeB", ParamGroup::K1, false, true, "Time"},         // 10
    {"HpfB", ParamGroup::K2, false, true, "HPF"},           // 11
    {"PresenB", ParamGroup::K2, false, true, "Presence"},   // 12
    {"DampB", ParamGroup::K2, false, true, "Damping"},      // 13
    {"TrimB", ParamGroup::K1, false, true, "Trim"},         // 14
    {"", ParamGroup::none, false, true, nullptr},           // 15
    {"Diffus", ParamGroup::K2, false, true, "Diffusion"},   // 16
    {"Spread", ParamGroup::K2, true, true, "Spread"},       // 17
    {"Pan/Bal", ParamGroup::S, true, true, "Pan/Bal"},      // 18
    {"PanKnob", ParamGroup::K2, true, true, "Pan"},         // 19
    {"", ParamGroup::none, false, true, nullptr},           // 20
    {"", ParamGroup::none, false, true, nullptr},           // 21
    {"Dry", ParamGroup::K1, true, true, "Dry"},             // 22
    {"Wet", ParamGroup::K1, true, true, "Wet"},             // 23
    {"Quality", ParamGroup::S, true, true, "Quality"},      // 24
};

// Live values are kept for 0..29; 25..29 lie outside what the host sees.
constexpr int kNumLiveValues = 30;
constexpr int kNumRealParams = 21;

// 9, 15, 20, 21 and every index outside 0..24.
constexpr bool isDummyParameter(int index) {
    return index < 0 || index >= kNumParams || kParameterTable[index].group == ParamGroup::none;
}
constexpr bool isGlobalParameter(int index) { return !isDummyParameter(index) && kParameterTable[index].global; }
// Every index 0..29 but 9 and 25: 26..29 lie beyond what the host sees and hold the
// values only the MIDI map writer reads.
constexpr bool keepsLiveValue(int index) {
    return index >= 0 && index < kNumLiveValues && (index >= kNumParams ? index != kNumParams
                                                                        : kParameterTable[index].keepsLiveValue);
}

// The name, or the empty text for a dummy index. At most 7 characters.
constexpr const char* parameterName(int index) { return isDummyParameter(index) ? "" : kParameterTable[index].name; }
// What the panel prints by the control of `index`; the empty text for a dummy.
constexpr const char* parameterCaption(int index) {
    return isDummyParameter(index) ? "" : kParameterTable[index].caption;
}

// The display text of value v (already within 0..1) of parameter index; empty for
// dummies. text holds at least 10 characters.
void parameterDisplay(int index, float v, char* text);

// Fills the properties of a real parameter; false for a dummy, which writes nothing.
bool parameterProperties(int index, VstParameterProperties* p);

// trunc(v + 0.5): the two-state reading of a value.
inline int switchState(float v) { return static_cast<int>(v + 0.5f); }
// trunc(3v + 0.5): the spring configuration 0..3.
inline int springType(float v) { return static_cast<int>(3.0f * v + 0.5f); }

// Engine units.
float trimGain(float v);   // -15 dB at 0, 1.0 at 0.5, +15 dB at 1
float hpfHertz(float v);   // 20 Hz .. 2000 Hz
float dampHertz(float v);  // 400 Hz .. 5000 Hz (display only)
float levelGain(float v);  // 4v², 0 dB at 0.5

}  // namespace zyl
