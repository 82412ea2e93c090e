#pragma once
// The plug-in's one exported symbol, and the factory each plug-in defines for it.
#include "platform/vst/AEffect.h"

class AudioEffect;

// Defined by the plug-in: the new effect, or null.  [any thread]
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster);
