#pragma once
// Who the plug-in is to hosts, in one place.
#include "platform/vst/AEffect.h"

namespace zyl {

constexpr VstInt32 kUniqueID = fourCharCode('Q', 'v', 't', 'z');
constexpr const char* kEffectName = "Zyl Dunlace";
constexpr const char* kProductString = "Zyl Dunlace - spring reverb emulator";
constexpr const char* kVendorString = "zylsprings.example";
constexpr VstInt32 kVendorVersion = 1000;
constexpr const char* kInputLabelFormat = "Zyl Dunlace %1d In";
constexpr const char* kOutputLabelFormat = "Zyl Dunlace %1d Out";
// Application identifier of the user's preferences.
constexpr const char* kPreferenceIdentifier = "example.zylsprings.dunlace";

constexpr int kNumInputs = 2;
constexpr int kNumOutputs = 2;

}  // namespace zyl
