#pragma once
// The 25 host parameters: names, display texts, properties and the index classes.
#include "platform/vst/AEffect.h"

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
};

// Live values are kept for 0..29; 25..29 lie outside what the host sees.
constexpr int kNumLiveValues = 30;
constexpr int kNumRealParams = 21;

// 9, 15, 20, 21 and every index outside 0..24.
bool isDummyParameter(int index);
// Written into all 16 presets when changed outside a preset application.
bool isGlobalParameter(int index);

// The name, or the empty text for a dummy index. At most 7 characters.
const char* parameterName(int index);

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
