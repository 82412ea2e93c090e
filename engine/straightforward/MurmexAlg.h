#pragma once
// The engine with the straightforward block processors: every sum formed one
// after another, exactly as the processing is described. It keeps all settings,
// state and laws of ::MurmexAlg (it is one); only the four block processors
// differ. The tests compare the live engine with it bit for bit and the
// benchmark shows both. Call the processors through this type: the live ones are
// not virtual.

#include "engine/MurmexAlg.h"

namespace straightforward {

class MurmexAlg : public ::MurmexAlg {
public:
    void processFastReplacing(float** inputs, float** outputs, int sampleFrames, int);           // [audio thread]
    void processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int);       // [audio thread]
    void processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int);     // [audio thread]
    void processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int); // [audio thread]
};

} // namespace straightforward
