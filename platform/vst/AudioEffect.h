#pragma once
// Our VST 2.4 effect base: owns the AEffect record the host sees, turns dispatcher
// opcodes into virtual calls, and wraps the host callback.
#include <atomic>

#include "platform/vst/AEffect.h"

class AEffEditor;

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // Deletes the editor object.
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record handed to the host; its `object` points back here.
    AEffect* getAeffect() { return &cEffect; }

    // [any thread] one opcode from the host. effClose deletes the effect.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    virtual void open() {}   // [ui thread]
    virtual void close() {}  // [ui thread]

    virtual void setProgram(VstInt32 program) { curProgram.store(program, std::memory_order_relaxed); }  // [any thread]
    virtual VstInt32 getProgram() { return curProgram.load(std::memory_order_relaxed); }                 // [any thread]
    virtual void setProgramName(char* name) { (void)name; }                                                // [any thread]
    virtual void getProgramName(char* name) { *name = 0; }                                                 // [any thread]

    virtual void getParameterLabel(VstInt32 index, char* label) { (void)index; *label = 0; }    // [any thread]
    virtual void getParameterDisplay(VstInt32 index, char* text) { (void)index; *text = 0; }    // [any thread]
    virtual void getParameterName(VstInt32 index, char* text) { (void)index; *text = 0; }       // [any thread]

    virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }   // [any thread]
    virtual void setBlockSize(VstInt32 size) { blockSize.store(size, std::memory_order_relaxed); }  // [any thread]
    virtual void suspend() {}  // [any thread] while no block is processed
    virtual void resume() {}   // [any thread] while no block is processed

    virtual VstInt32 getChunk(void** data, bool isPreset = false) { (void)data; (void)isPreset; return 0; }  // [any thread]
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) {                         // [any thread]
        (void)data; (void)byteSize; (void)isPreset;
        return 0;
    }

    virtual void setParameter(VstInt32 index, float value) { (void)index; (void)value; }  // [any thread]
    virtual float getParameter(VstInt32 index) { (void)index; return 0.0f; }              // [any thread]
    // Sets the parameter, then tells the host it changed.  [any thread]
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;  // [audio thread]
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {  // [audio thread]
        (void)inputs; (void)outputs; (void)sampleFrames;
    }

    // Set-up, called from the constructors.
    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }
    void setInitialDelay(VstInt32 frames) { cEffect.initialDelay = frames; }
    void canProcessReplacing(bool state);
    void canDoubleReplacing(bool state);
    void programsAreChunks(bool state);

    // Registers the editor object; the effect deletes it on destruction.
    void setEditor(AEffEditor* e);
    AEffEditor* getEditor() const { return editor; }

    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    VstInt32 getBlockSize() const { return blockSize.load(std::memory_order_relaxed); }

    // Host callback wrappers; each does nothing without a host callback.
    VstInt32 getMasterVersion();  // [any thread] 0 for a host too old to talk to
    void beginEdit(VstInt32 index);  // [ui thread]
    void endEdit(VstInt32 index);    // [ui thread]

protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<VstInt32> blockSize{1024};
    VstInt32 numPrograms;
    VstInt32 numParams;
    std::atomic<VstInt32> curProgram{0};
    AEffect cEffect;

private:
    static VstIntPtr dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                    void* ptr, float opt);
    static void processAccumulating(AEffect* e, float** inputs, float** outputs, VstInt32 frames);
    static void processReplacingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 frames);
    static void processDoubleReplacingEffect(AEffect* e, double** inputs, double** outputs,
                                             VstInt32 frames);
    static void setParameterEffect(AEffect* e, VstInt32 index, float value);
    static float getParameterEffect(AEffect* e, VstInt32 index);
};
