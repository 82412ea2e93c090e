// The engine's older per-sample processor, the bypass copier and the processors that
// do nothing.
#include <cmath>
#include <cstring>

#include "engine/EngineSteps.h"
#include "engine/MurmexAlg.h"
#include "engine/SingleSpringAlg.h"

using namespace engine_steps;

namespace {

// The 4:1 decimation sum over the newest 255 samples (ring[0] newest), folded around
// the centre tap 127 of the symmetric table (entry i equals entry 254 - i).
float foldedDecimation(const float* taps, const float* ring) {
    float acc = taps[127] * ring[127];
    for (int j = 0; j < 127; ++j) acc += taps[j] * (ring[j] + ring[254 - j]);
    return acc;
}

}  // namespace

// Per sample at the base rate. Rings: the decimation ring and a 256-entry output
// ring at the base rate, each stored twice (at i and i + 256) so that the sums read
// without a wrap; the output ring holds a spring pair every fourth sample and zeros
// between, so the interpolation reads every fourth entry with the taps of the phase.
void MurmexAlg::processReplacing(float** inputs, float** outputs, int frames, int) {
    const float* inL = inputs[0];
    const float* inR = inputs[1] ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outputs[0];
    const bool oneOutput = outL == outR;
    applySettings();
    const float k = static_cast<float>(1.0 - std::pow(0.1091012, 5.0 / static_cast<double>(static_cast<float>(sampleRate))));
    const float dT = smoothing.dryTarget, wT = smoothing.wetTarget, sT = smoothing.spreadTarget, pT = smoothing.panTarget;
    const float hpf = conditioning.hpfCoef;
    decimation.decIndex &= 255;
    interpolation.outIndex &= 255;
    decimation.phaseCounter &= 3;

    for (int n = 0; n < frames; ++n) {
        smoothTowards<ExactGuard>(smoothing.dryGain, dT, k);
        smoothTowards<ExactGuard>(smoothing.wetGain, wT, k);
        smoothTowards<ExactGuard>(smoothing.spread, sT, k);
        smoothTowards<ExactGuard>(smoothing.pan, pT, k);

        const float L = inL[n], R = inR[n];
        const float c = conditioning.feedGate != 0 ? 0.0f : (L + R) * 0.5f;
        const float h = highPass<ExactGuard>(c, conditioning.hpfStateL, hpf);
        decimation.decRingL[decimation.decIndex] = decimation.decRingL[decimation.decIndex + 256] = reverbInput(h);

        if (decimation.phaseCounter == 3) {
            decimation.phaseCounter = 0;
            const float x = denormalGuard(foldedDecimation(decimation.decTaps, decimation.decRingL + decimation.decIndex));
            float s0, s1, s2;
            bank.springs[0]->processFrame(x, &s0);
            bank.springs[1]->processFrame(x, &s1);
            bank.springs[2]->processFrame(x, &s2);
            interpolation.outRingL[interpolation.outIndex] = interpolation.outRingL[interpolation.outIndex + 256] = denormalGuard(s1 + 0.5f * s0);
            interpolation.outRingR[interpolation.outIndex] = interpolation.outRingR[interpolation.outIndex + 256] = denormalGuard(s2 + 0.5f * s0);
        } else {
            ++decimation.phaseCounter;
            interpolation.outRingL[interpolation.outIndex] = interpolation.outRingL[interpolation.outIndex + 256] = 0.0f;
            interpolation.outRingR[interpolation.outIndex] = interpolation.outRingR[interpolation.outIndex + 256] = 0.0f;
        }

        // The newest spring pair lies phaseCounter entries back.
        const int q = decimation.phaseCounter;
        float wL = 0.0f, wR = 0.0f;
        for (int j = 0; j < 64; ++j) {
            wL += interpolation.interpTaps[q + 4 * j] * interpolation.outRingL[interpolation.outIndex + q + 4 * j];
            wR += interpolation.interpTaps[q + 4 * j] * interpolation.outRingR[interpolation.outIndex + q + 4 * j];
        }
        interpolation.outIndex = (interpolation.outIndex + 255) & 255;
        decimation.decIndex = (decimation.decIndex + 255) & 255;

        const float left = (wR * (1.0f - smoothing.spread) + wL * smoothing.spread) * smoothing.wetGain + L * smoothing.dryGain;
        const float right = (wL * (1.0f - smoothing.spread) + wR * smoothing.spread) * smoothing.wetGain + R * smoothing.dryGain;
        if (oneOutput) {
            outL[n] = (left + right) * 0.5f;
        } else {
            outL[n] = left;
            outR[n] = right;
        }
    }
}

void MurmexAlg::processBypassReplacing(float** inputs, float** outputs, int frames) {
    if (frames < 1) return;
    const float* inL = inputs[0];
    const float* inR = inputs[1] ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outputs[0];
    const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(float);
    if (outL != inL) std::memmove(outL, inL, bytes);
    if (outR != inR) std::memmove(outR, inR, bytes);
}

void MurmexAlg::processFastReplacing96(float**, float**, int, int) {}
void MurmexAlg::processFreezeStereoReplacing(float**, float**, int) {}
void MurmexAlg::processMonoReplacing(float**, float**, int) {}
