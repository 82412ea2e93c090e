// The straightforward block processors: the pipeline per sub-block, base sample by
// base sample, each step in the straightforward form its stage gives (MurmexAlg.h,
// EngineSteps.h, SpringRouting.h).
#include "engine/straightforward/MurmexAlg.h"

#include "engine/EngineSteps.h"
#include "engine/SingleSpringAlg.h"

using namespace engine_steps;

namespace straightforward {

void MurmexAlg::processFastReplacing(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<false, &SingleSpringAlg::processFrame>(inputs, outputs, sampleFrames);
}

void MurmexAlg::processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<true, &SingleSpringAlg::processFrame>(inputs, outputs, sampleFrames);
}

void MurmexAlg::processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<false, &SingleSpringAlg::processFrameLowCPU>(inputs, outputs, sampleFrames);
}

void MurmexAlg::processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<true, &SingleSpringAlg::processFrameLowCPU>(inputs, outputs, sampleFrames);
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processBlock(float** inputs, float** outputs, int sampleFrames) {
    const float* inL = inputs[0];
    const float* inR = inputs[1] ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outputs[0];

    const BlockCoefs bc = blockStart();
    const float k = bc.k, kf = bc.kf;
    const int factor = bc.factor;
    if (sampleFrames < 1) return;

    // Sub-blocks of at most 64 frames: 64, 64, ..., the rest. A group carried from the
    // last call (factors 2 and 4 only) shortens the first one to 64 minus the carried
    // frames, so that every sub-block but the last of a call ends on a whole group.
    int offset = 0;
    while (offset < sampleFrames) {
        int count = kSubBlock - rates.preFill;
        if (count > sampleFrames - offset) count = sampleFrames - offset;
        processSubBlock<Mono, FullStep>(inL + offset, inR + offset, outL + offset, outR + offset, count, factor, k, kf);
        offset += count;
    }
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processSubBlock(const float* inL, const float* inR, float* outL, float* outR, int count,
                                int factor, float k, float kf) {
    const bool oneOutput = outL == outR;
    const int carried = rates.preFill;  // frames of the first group that an earlier call wrote

    // Reduction. All input of the sub-block is read here, before any
    // output is written.
    const int nBase = toBaseRate<Mono, ExactGuard>(inL, inR, count, factor, 0);

    // Conditioning to image, per base sample.
    for (int i = 0; i < nBase; ++i) processBaseSample<Mono, FullStep>(i, k, kf, oneOutput);

    // Output: wet part at the host rate, then dry path and sums.
    writeOutput<ExactGuard>(inL, inR, outL, outR, count, nBase, factor, carried);
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processBaseSample(int i, float k, float kf, bool oneOutput) {
    float s, t, w, vL, vR;
    inputStage<Mono, ExactGuard>(i, 1, k, &s, &t, &w, &vL, &vR, nullptr);
    decimation.decRingL[decimation.decIndex] = decimation.decRingL[decimation.decIndex + Decimation::kRing] = vL;
    decimation.decRingR[decimation.decIndex] = decimation.decRingR[decimation.decIndex + Decimation::kRing] = vR;

    // Decimation: every fourth base sample runs an inner frame.
    if (decimation.phaseCounter == 3) {
        decimation.phaseCounter = 0;
        runInnerFrame<Mono, FullStep>(kf);
    } else {
        ++decimation.phaseCounter;
    }

    // Interpolation, phase = phaseCounter.
    const float* tapsP = interpolation.interpTaps + decimation.phaseCounter;
    float yL = 0.0f, yR = 0.0f;
    for (int j = 0; j < 64; ++j) {
        yL += tapsP[4 * j] * interpolation.outRingL[interpolation.outIndex + j];
        yR += tapsP[4 * j] * interpolation.outRingR[interpolation.outIndex + j];
    }
    decimation.decIndex = (decimation.decIndex + Decimation::kRingMask) & Decimation::kRingMask;

    wetStages(i, 1, &yL, &yR, &s, &t, &w, oneOutput);
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::runInnerFrame(float kf) {
    // Decimation: the 256-tap sums.
    const float sL = fir(decimation.decTaps, decimation.decRingL + decimation.decIndex, 256);
    const float sR = Mono ? sL : fir(decimation.decTaps, decimation.decRingR + decimation.decIndex, 256);
    // The spring-output ring moves on.
    interpolation.outIndex = (interpolation.outIndex + Interpolation::kRingMask) & Interpolation::kRingMask;
    // Fade.
    const float gOld = fade.step<ExactGuard>(kf);
    const float L = denormalGuard(sL * gOld);
    const float R = Mono ? L : denormalGuard(sR * gOld);
    // Springs. The mono processor is the stereo routing with both inputs equal.
    float wetL, wetR;
    if (runSprings<FullStep>(fade.currentType, L, R, fade.fadeGain, wetL, wetR)) {
        interpolation.outRingL[interpolation.outIndex] = interpolation.outRingL[interpolation.outIndex + Interpolation::kRing] = denormalGuard(wetL);
        interpolation.outRingR[interpolation.outIndex] = interpolation.outRingR[interpolation.outIndex + Interpolation::kRing] = denormalGuard(wetR);
    }
}

} // namespace straightforward
