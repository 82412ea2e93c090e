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
    const float dT = dryTarget, wT = wetTarget, sT = spreadTarget, pT = panTarget;
    const float hpf = hpfCoef;
    decIndex &= 255;
    outIndex &= 255;
    phaseCounter &= 3;

    for (int n = 0; n < frames; ++n) {
        smoothTowards<ExactGuard>(dryGain, dT, k);
        smoothTowards<ExactGuard>(wetGain, wT, k);
        smoothTowards<ExactGuard>(spread, sT, k);
        smoothTowards<ExactGuard>(pan, pT, k);

        const float L = inL[n], R = inR[n];
        const float c = feedGate != 0 ? 0.0f : (L + R) * 0.5f;
        const float h = highPass<ExactGuard>(c, hpfStateL, hpf);
        decRingL[decIndex] = decRingL[decIndex + 256] = reverbInput(h);

        if (phaseCounter == 3) {
            phaseCounter = 0;
            const float x = denormalGuard(foldedDecimation(decTaps, decRingL + decIndex));
            float s0, s1, s2;
            springs[0]->processFrame(x, &s0);
            springs[1]->processFrame(x, &s1);
            springs[2]->processFrame(x, &s2);
            outRingL[outIndex] = outRingL[outIndex + 256] = denormalGuard(s1 + 0.5f * s0);
            outRingR[outIndex] = outRingR[outIndex + 256] = denormalGuard(s2 + 0.5f * s0);
        } else {
            ++phaseCounter;
            outRingL[outIndex] = outRingL[outIndex + 256] = 0.0f;
            outRingR[outIndex] = outRingR[outIndex + 256] = 0.0f;
        }

        // The newest spring pair lies phaseCounter entries back.
        const int q = phaseCounter;
        float wL = 0.0f, wR = 0.0f;
        for (int j = 0; j < 64; ++j) {
            wL += interpTaps[q + 4 * j] * outRingL[outIndex + q + 4 * j];
            wR += interpTaps[q + 4 * j] * outRingR[outIndex + q + 4 * j];
        }
        outIndex = (outIndex + 255) & 255;
        decIndex = (decIndex + 255) & 255;

        const float left = (wR * (1.0f - spread) + wL * spread) * wetGain + L * dryGain;
        const float right = (wL * (1.0f - spread) + wR * spread) * wetGain + R * dryGain;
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
