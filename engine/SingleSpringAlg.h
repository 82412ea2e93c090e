#pragma once
// One modelled reverb spring: two delay lines in a loop with diffusion
// all-passes, chirp dispersion kernels, two-sample all-passes and damping.

class SingleSpringAlg {
public:
    SingleSpringAlg(float rate, float ratio, float springTime, float refTime, float dwell); // [ui thread]
    ~SingleSpringAlg();                                                                     // [ui thread]

    void processFrame(float x, float* out);        // [audio thread]
    void processFrameLowCPU(float x, float* out);  // [audio thread]

    void setSampleRate(float hostRate, float innerRate); // [ui thread]
    void setDecay(float v);                              // [any thread]
    void setHighDampFreq(float hz);                      // [any thread]
    void setSpringDiffusion(float x);                    // [any thread]
    void clear();                                        // [ui thread]
};
