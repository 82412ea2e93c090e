#include "platform/vst/VSTPluginMain.h"

#include "platform/vst/AudioEffect.h"

// [any thread] The host's entry into the plug-in: one effect per call.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    AudioEffect* effect = createEffectInstance(audioMaster);
    return effect ? effect->getAeffect() : nullptr;
}
