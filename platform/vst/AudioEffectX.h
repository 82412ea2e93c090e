#pragma once
// The VST 2.x extensions of the effect base: pins, speaker arrangements, identity
// strings, canDo, parameter properties and the display refresh request.
#include "platform/vst/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    virtual VstInt32 processEvents(VstEvents* events) { (void)events; return 0; }                   // [audio thread]
    virtual bool canParameterBeAutomated(VstInt32 index) { (void)index; return true; }              // [any thread]
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {             // [any thread]
        (void)category; (void)index; (void)text;
        return false;
    }
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* p) { (void)index; (void)p; return false; }   // [any thread]
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* p) { (void)index; (void)p; return false; }  // [any thread]
    virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }                                               // [any thread]
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {              // [any thread]
        (void)input; (void)output;
        return false;
    }
    virtual bool getEffectName(char* name) { (void)name; return false; }     // [any thread]
    virtual bool getVendorString(char* text) { (void)text; return false; }   // [any thread]
    virtual bool getProductString(char* text) { (void)text; return false; }  // [any thread]
    virtual VstInt32 getVendorVersion() { return 0; }                        // [any thread]
    virtual VstInt32 canDo(char* text) { (void)text; return 0; }             // [any thread] 1 yes, 0 don't know, -1 no
    virtual VstInt32 getGetTailSize() { return 0; }                          // [any thread]
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* p) {  // [any thread]
        (void)index; (void)p;
        return false;
    }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }  // [any thread]
    virtual VstInt32 stopProcess() { return 0; }   // [any thread]

    // Asks the host to re-read names and values.  [any thread]
    virtual bool updateDisplay();
};
