#pragma once
// The spring-reverb effect the host loads: identity, the 25 parameters and their mapping
// to the engine, suspend/resume, and the audio callback.
#include <atomic>
#include <memory>

#include "plugin/CPresetSystemEffect.h"
#include "plugin/Parameters.h"

class MurmexAlg;

class ZylMurmex2Effect : public CPresetSystemEffect {
public:
    explicit ZylMurmex2Effect(audioMasterCallback audioMaster);  // [any thread]
    ~ZylMurmex2Effect() override;                                 // [any thread]

    void suspend() override;  // [any thread] while no block is processed
    void resume() override;   // [any thread] while no block is processed
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;              // [audio thread]
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;      // [audio thread]

    void setParameter(VstInt32 index, float value) override;                // [any thread]
    float getParameter(VstInt32 index) override;                            // [any thread]
    void getParameterLabel(VstInt32 index, char* label) override;           // [any thread]
    void getParameterDisplay(VstInt32 index, char* text) override;          // [any thread]
    void getParameterName(VstInt32 index, char* text) override;             // [any thread]
    bool canParameterBeAutomated(VstInt32 index) override;                  // [any thread]
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;  // [any thread]

    bool getInputProperties(VstInt32 index, VstPinProperties* p) override;   // [any thread]
    bool getOutputProperties(VstInt32 index, VstPinProperties* p) override;  // [any thread]
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;  // [any thread]
    bool getEffectName(char* name) override;     // [any thread]
    bool getVendorString(char* text) override;   // [any thread]
    bool getProductString(char* text) override;  // [any thread]
    VstInt32 getVendorVersion() override;        // [any thread]
    VstInt32 canDo(char* text) override;         // [any thread]
    VstInt32 getPlugCategory() override;         // [any thread]

    bool isDummy(int index) override;     // [any thread]
    bool isDummyOld(int index) override;  // [any thread]
    void initPresets() override;          // [construction thread]

    virtual double getLatency() { return 0.0; }
    virtual double getLatencyms() { return 0.0; }
    virtual float getVu() { return 0.0f; }
    virtual int getNumCategories() { return 1; }
    virtual float getDryLevel();  // [ui thread] the engine's dry peak meter, 0..1
    virtual float getWetLevel();  // [ui thread] the engine's wet peak meter, 0..1

    float getParameterValue(int) { return 0.0f; }

    // The engine set by the constructor; never null afterwards.
    MurmexAlg* getEngine() { return engine; }

protected:
    void syncState() override;

private:
    float live(int index) const { return liveValues[index].load(std::memory_order_relaxed); }
    void applyParameter(VstInt32 index, float value);
    void sendToEngine(int index, float v);
    void sendActiveSet();

    MurmexAlg* engine = nullptr;
    std::atomic<float> liveValues[zyl::kNumLiveValues];
    std::atomic<int> activeSet{0};
};
