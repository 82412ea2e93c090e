#pragma once
// The engine with the straightforward block processors: the pipeline per
// sub-block, base sample by base sample, every sum formed one after another,
// exactly as the processing is described, each step the straightforward step of
// its stage. It keeps all settings, state and laws of ::MurmexAlg (it is one); only
// the four block processors differ. The tests compare the live engine with it bit
// for bit and the benchmark shows both. Call the processors through this type: the
// live ones are not virtual.

#include "engine/MurmexAlg.h"

namespace straightforward {

class MurmexAlg : public ::MurmexAlg {
public:
    void processFastReplacing(float** inputs, float** outputs, int sampleFrames, int);           // [audio thread]
    void processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int);       // [audio thread]
    void processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int);     // [audio thread]
    void processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int); // [audio thread]

private:
    using SpringStep = ::MurmexAlg::SpringStep;
    template <bool Mono, SpringStep FullStep>
    void processBlock(float** inputs, float** outputs, int sampleFrames);
    template <bool Mono, SpringStep FullStep>
    void processSubBlock(const float* inL, const float* inR, float* outL, float* outR, int count, int factor, float k,
                         float kf);
    template <bool Mono, SpringStep FullStep>
    void processBaseSample(int i, float k, float kf, bool oneOutput);
    template <bool Mono, SpringStep FullStep>
    void runInnerFrame(float kf);
};

} // namespace straightforward
