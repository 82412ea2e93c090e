/*
 * Turns normalised parameter values into gains, frequencies and display texts, and describes the
 * parameters to the host. The frequency and level texts are computed from the same conversion
 * functions this file offers to other code, so changing a curve changes its display too.
 */
#include "plugin/Parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugin/NumberFormat.h"
#include "plugin/PresetRecord.h"

namespace zyl {
namespace {

struct Steps {
    VstInt32 flags;
    float step, smallStep, largeStep;
};

// Steps are fractions of the 0..1 range; a third, for example, gives the four positions 0, 1/3,
// 2/3 and 1.
Steps stepsOf(ParamGroup g) {
    switch (g) {
    case ParamGroup::S: return {kVstParameterIsSwitch | kVstParameterUsesFloatStep, 0.5f, 0.5f, 0.5f};
    case ParamGroup::T: return {kVstParameterUsesFloatStep, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    case ParamGroup::K1: return {kVstParameterUsesFloatStep, 0.04f, 0.05f, 0.02f};
    case ParamGroup::K2: return {kVstParameterUsesFloatStep, 0.04f, 0.01f, 0.04f};
    case ParamGroup::none: break;
    }
    return {0, 0.0f, 0.0f, 0.0f};
}

// Decibels of levelGain: 0.5 is gain 1 and shows 0.0, 1 is gain 4 and shows 12.0. The threshold
// keeps zero away from the logarithm.
void levelDisplay(float v, char* text) {
    if (v > 0.01f)
        float2string2(static_cast<float>(20.0 * std::log10(static_cast<double>(levelGain(v)))), 1, text);
    else
        std::strcpy(text, "-oo");
}

// Both ends and a narrow band around the centre show a letter alone; elsewhere it is ten times the
// distance from the centre, so 0.25 shows 2.5L.
void panDisplay(float v, char* text) {
    const double d = v;
    if (d < 0.01) {
        std::strcpy(text, "L");
    } else if (d >= 0.99) {
        std::strcpy(text, "R");
    } else if (d < 0.49) {
        float2string2(static_cast<float>((0.5 - d) * 10.0), 1, text);
        std::strcat(text, "L");
    } else if (d < 0.51) {
        std::strcpy(text, "C");
    } else {
        float2string2(static_cast<float>((d - 0.5) * 10.0), 1, text);
        std::strcat(text, "R");
    }
}

const char* choice(float v, const char* off, const char* on) { return switchState(v) ? on : off; }

}  // namespace

// Equals 10^(1.5v - 0.75), which is 30v - 15 in decibels, the formula parameterDisplay uses for
// the trims; keep the two in step. At 0.5 the gain is 1.
float trimGain(float v) {
    static const float a = static_cast<float>(std::pow(10.0, -0.75));
    static const float b = static_cast<float>(std::pow(10.0, 1.5));
    return static_cast<float>(static_cast<double>(a) * std::pow(static_cast<double>(b), static_cast<double>(v)));
}

// Exponential from 20 to 2000 Hz, with 200 Hz at the middle.
float hpfHertz(float v) { return static_cast<float>(20.0 * std::pow(100.0, static_cast<double>(v))); }
float dampHertz(float v) { return static_cast<float>(400.0 * std::pow(12.5, static_cast<double>(v))); }
float levelGain(float v) { return 4.0f * v * v; }

// text needs at least 10 bytes, as StereoInp and Brilliant take nine characters and a NUL. An
// index without a case leaves it empty.
void parameterDisplay(int index, float v, char* text) {
    text[0] = 0;
    switch (index) {
    case kFeedIO: std::strcpy(text, choice(v, "O", "I")); break;
    case kSelect: std::strcpy(text, choice(v, "A", "B")); break;
    case kMonoStereo: std::strcpy(text, choice(v, "MonoInp", "StereoInp")); break;
    case kType: {
        static const char* const kTypes[4] = {"II", "III", "II II", "III III"};
        int t = springType(v);
        std::strcpy(text, kTypes[t < 0 ? 0 : t > 3 ? 3 : t]);
        break;
    }
    case kTimeA:
    case kTimeB:
    case kPresenA:
    case kPresenB:
    case kDiffus:
    case kSpread: float2string2(10.0f * v, 1, text); break;
    case kHpfA:
    case kHpfB: float2string2(hpfHertz(v), 0, text); break;
    case kDampA: float2string2(dampHertz(v), 0, text); break;
    case kDampB: float2string2(dampHertz(v), 1, text); break;
    case kTrimA:
    case kTrimB: float2string2(30.0f * v - 15.0f, 1, text); break;
    case kPanBal: std::strcpy(text, choice(v, "Pan", "Bal")); break;
    case kPanKnob: panDisplay(v, text); break;
    case kDry:
    case kWet: levelDisplay(v, text); break;
    case kQuality: std::strcpy(text, choice(v, "Low CPU", "Brilliant")); break;
    default: break;
    }
}

// Fills only the flags, the float steps and the two labels; the other fields keep what the caller
// put there. On false, p is untouched.
bool parameterProperties(int index, VstParameterProperties* p) {
    if (isDummyParameter(index)) return false;
    const Steps s = stepsOf(kParameterTable[index].group);
    p->flags = s.flags;
    p->stepFloat = s.step;
    p->smallStepFloat = s.smallStep;
    p->largeStepFloat = s.largeStep;
    std::snprintf(p->label, sizeof p->label, "%s", kParameterTable[index].name);
    std::snprintf(p->shortLabel, sizeof p->shortLabel, "%.7s", kParameterTable[index].name);
    return true;
}

}  // namespace zyl
