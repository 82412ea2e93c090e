#include "engine/MurmexAlg.h"
#include "engine/SingleSpringAlg.h"

MurmexAlg::MurmexAlg() {}
MurmexAlg::~MurmexAlg() {}
void MurmexAlg::setSampleRate(float) {}
void MurmexAlg::resume() {}
void MurmexAlg::suspend() {}
void MurmexAlg::clear() {}
void MurmexAlg::setFeed(int) {}
void MurmexAlg::setSpringType(int) {}
void MurmexAlg::setMix(float) {}
void MurmexAlg::setOut(float) {}
void MurmexAlg::setSpread(float) {}
void MurmexAlg::setPan(float) {}
void MurmexAlg::setPanBal(int) {}
void MurmexAlg::setMonoStereo(int) {}
void MurmexAlg::setTrimLevel(float) {}
void MurmexAlg::setHPF(float) {}
void MurmexAlg::setPresence(float) {}
void MurmexAlg::setDamp(float) {}
void MurmexAlg::setDecay(float) {}
void MurmexAlg::setDiffusion(float) {}
void MurmexAlg::setLowDamp(float) {}
void MurmexAlg::setToneBalance(float) {}
float MurmexAlg::getDryLevel() { return 0.0f; }
float MurmexAlg::getWetLevel() { return 0.0f; }
int MurmexAlg::getLatency() { return 0; }
float MurmexAlg::getInputMeter() { return 0.0f; }
float MurmexAlg::getLeftMeter() { return 0.0f; }
float MurmexAlg::getRightMeter() { return 0.0f; }

static void passThrough(float** inputs, float** outputs, int n) {
    if (n <= 0) return;
    for (int c = 0; c < 2; ++c) {
        float* in = inputs[c] ? inputs[c] : inputs[0];
        float* out = outputs[c] ? outputs[c] : outputs[0];
        for (int i = 0; i < n; ++i) out[i] = in[i];
    }
}
void MurmexAlg::processFastReplacing(float** i, float** o, int n, int) { passThrough(i, o, n); }
void MurmexAlg::processFastReplacingMono(float** i, float** o, int n, int) { passThrough(i, o, n); }
void MurmexAlg::processFastReplacingLowCPU(float** i, float** o, int n, int) { passThrough(i, o, n); }
void MurmexAlg::processFastReplacingMonoLowCPU(float** i, float** o, int n, int) { passThrough(i, o, n); }
