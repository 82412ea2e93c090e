#pragma once
// Stereo spring-reverb engine: input conditioning at the base rate, 4:1
// decimation to the inner rate, six modelled springs, 1:4 interpolation back,
// routing, spread, pan/balance, dry/wet gains and peak meters.

#include <atomic>
#include <cstdint>

class SingleSpringAlg;

class MurmexAlg {
public:
    MurmexAlg();   // [ui thread] allocates the six springs
    ~MurmexAlg();  // [ui thread]

    MurmexAlg(const MurmexAlg&) = delete;
    MurmexAlg& operator=(const MurmexAlg&) = delete;

    // Lifecycle; called while no block is processed.
    void setSampleRate(float rate);  // [ui thread]
    void resume();                   // [ui thread]
    void suspend();                  // [ui thread]
    void clear();                    // [ui thread]

    // Settings; safe while the audio thread processes.
    void setFeed(int f);             // [any thread]
    void setSpringType(int t);       // [any thread]
    void setMix(float g);            // [any thread]
    void setOut(float g);            // [any thread]
    void setSpread(float s);         // [any thread]
    void setPan(float p);            // [any thread]
    void setPanBal(int m);           // [any thread]
    void setMonoStereo(int m);       // [any thread]
    void setTrimLevel(float g);      // [any thread]
    void setHPF(float hz);           // [any thread]
    void setPresence(float v);       // [any thread]
    void setDamp(float v);           // [any thread]
    void setDecay(float v);          // [any thread]
    void setDiffusion(float v);      // [any thread]
    void setLowDamp(float v);        // [any thread]
    void setToneBalance(float v);    // [any thread]

    float getDryLevel();             // [any thread]
    float getWetLevel();             // [any thread]
    int getLatency();                // [any thread]
    float getInputMeter();           // [any thread]
    float getLeftMeter();            // [any thread]
    float getRightMeter();           // [any thread]

    // Block processors. inputs[0..1], outputs[0..1]; a null second pointer
    // reuses the first. Input and output may be the same buffers.
    void processFastReplacing(float** inputs, float** outputs, int sampleFrames, int);           // [audio thread]
    void processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int);       // [audio thread]
    void processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int);     // [audio thread]
    void processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int); // [audio thread]

private:
    SingleSpringAlg* springs[6] = {};
};
