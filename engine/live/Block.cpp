// The live block processors. They do the straightforward processors' arithmetic
// unchanged, operation for operation and in the same order within every sum and
// every recursion, but regrouped so that many independent sums are in flight at
// once. Per batch of sub-blocks (up to kBatch base samples), one unit of engine/live/
// for each step of the pipeline:
//   reduction      each sub-block to the base rate, the pre-decimation sums side
//                  by side (RateChangers.cpp);
//   conditioning   per base sample, the whole batch in one pass where no value
//                  leaves the guard's identity range (Conditioning.cpp); the
//                  decimator history kept per phase of the inner frame, so that the
//                  inputs of consecutive frames lie side by side (here);
//   decimation, fade, springs
//                  the decimation sums of all inner frames at once, fade and spring
//                  inputs frame by frame, then the springs in chunks of frames: the
//                  dispersion sums of all full springs and frames of a chunk in one
//                  kernel call, the recursive rest of all springs in lockstep
//                  (Springs.cpp);
//   interpolation  of all base samples at once (here);
//   image, output  per sub-block, the meters' magnitudes queued (Output.cpp) and
//                  their recursion run later (Meters.cpp); the expansion without its
//                  stuffed zeros (RateChangers.cpp).
// This unit: the batches of a call and the steps of each batch in order.
// Entry points: processFastReplacing and its three siblings, [audio thread].
#include "engine/MurmexAlg.h"

#include <cstring>
#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/SingleSpringAlg.h"
#include "engine/live/LiveSteps.h"
#include "engine/simd/Kernels.h"

void MurmexAlg::initFastPath() {
    kernels = &zyl::simd::kernelsFor(zyl::simd::preferredIsa());
    for (int k = 0; k < 64; ++k)
        for (int l = 0; l < 8; ++l) interpolation.interpTaps8[k * 8 + l] = interpolation.interpTaps[4 * k + (l & 3)];
    // Springs whose kernels are the same bits share the kernel loads.
    for (int s = 0; s < 6; ++s) {
        bank.kernelTwin[s] = s;
        for (int t = 0; t < s; ++t) {
            if (bank.springs[t]->sameKernels(*bank.springs[s])) {
                bank.kernelTwin[s] = t;
                break;
            }
        }
    }
}

void MurmexAlg::clearFastPath() {
    std::memset(decimation.decPhaseL, 0, sizeof decimation.decPhaseL);
    std::memset(decimation.decPhaseR, 0, sizeof decimation.decPhaseR);
    std::memset(interpolation.outPairs, 0, sizeof interpolation.outPairs);
}

template <bool LowCpu>
void MurmexAlg::fastBlock(float** inputs, float** outputs, int sampleFrames, bool mono) {
    const float* inL = inputs[0];
    const float* inR = inputs[1] ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outputs[0];
    const BlockCoefs bc = blockStart();
    if (sampleFrames < 1) return;
    // The sub-blocks of the straightforward processors (64 - carried, 64, ...,
    // the rest), gathered into batches of at most kBatch base samples.
    SubBlock batch[kMaxSubBlocks];
    int n = 0, baseTotal = 0, offset = 0, fill = rates.preFill;
    while (offset < sampleFrames) {
        int count = kSubBlock - fill;
        if (count > sampleFrames - offset) count = sampleFrames - offset;
        const int nBase = (fill + count) / bc.factor;
        if (n == kMaxSubBlocks || baseTotal + nBase > kBatch) {
            if (mono) fastBatch<true, LowCpu>(inL, inR, outL, outR, batch, n, bc);
            else fastBatch<false, LowCpu>(inL, inR, outL, outR, batch, n, bc);
            n = 0;
            baseTotal = 0;
        }
        batch[n++] = {offset, count, baseTotal, nBase};
        baseTotal += nBase;
        fill = (fill + count) % bc.factor;
        offset += count;
    }
    if (mono) fastBatch<true, LowCpu>(inL, inR, outL, outR, batch, n, bc);
    else fastBatch<false, LowCpu>(inL, inR, outL, outR, batch, n, bc);
    stepPendingMeters(0);
}

template <bool Mono, bool LowCpu>
void MurmexAlg::fastBatch(const float* inL, const float* inR, float* outL, float* outR, const SubBlock* sub, int nSub,
                          const BlockCoefs& bc) {
    const bool oneOutput = outL == outR;
    // Reduction: every sub-block's input to the base rate, in order; the frames it
    // carries into the next one are kept in preFill as there.
    int carried[kMaxSubBlocks];
    for (int b = 0; b < nSub; ++b) {
        carried[b] = rates.preFill;
        toBaseRateFast<Mono>(inL + sub[b].offset, inR + sub[b].offset, sub[b].count, bc.factor, sub[b].base);
    }
    const int nBase = sub[nSub - 1].base + sub[nSub - 1].nBase;

    // Conditioning, and the decimator history.
    float gSpread[kBatch], gPan[kBatch], gWet[kBatch], gDry[kBatch], vL[kBatch], vR[kBatch];
    const float dryBefore = smoothing.dryGain;
    fastInputStage<Mono>(nBase, bc.k, gSpread, gPan, gWet, gDry, vL, vR);
    // Base sample i is phase (p0 + i) & 3 of the group (p0 + i) >> 2 places on
    // from the one running: the phase counter before it, and the groups it
    // completed before it.
    const int p0 = decimation.phaseCounter;
    const int firstGroup = decimation.decGroup;
    auto groupAt = [&](int q) {
        return static_cast<int>((static_cast<unsigned>(firstGroup) + static_cast<unsigned>(q >> 2)) & unsigned(Decimation::kGroupMask));
    };
    auto history = [&](int i) {
        const int r = (p0 + i) & 3;
        const int g = groupAt(p0 + i);
        decimation.decPhaseL[r][g] = decimation.decPhaseL[r][g + Decimation::kGroups] = vL[i];
        decimation.decPhaseR[r][g] = decimation.decPhaseR[r][g + Decimation::kGroups] = vR[i];
    };
    int i = 0;
    for (const int head = (4 - p0) & 3; i < head && i < nBase; ++i) history(i);
    // Four whole groups at a time: a transpose turns them into four groups of
    // each phase, stored in both copies unless they run past the ring's end.
    for (; i + 16 <= nBase; i += 16) {
        const int g = groupAt(p0 + i);
        if (g > 124) {
            for (int j = i; j < i + 16; ++j) history(j);
            continue;
        }
        auto store = [&](const float* v, float (*phase)[2 * Decimation::kGroups]) {
            __m128 r0 = _mm_loadu_ps(v + i), r1 = _mm_loadu_ps(v + i + 4), r2 = _mm_loadu_ps(v + i + 8),
                   r3 = _mm_loadu_ps(v + i + 12);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            const __m128 rows[4] = {r0, r1, r2, r3};
            for (int r = 0; r < 4; ++r) {
                _mm_storeu_ps(phase[r] + g, rows[r]);
                _mm_storeu_ps(phase[r] + g + Decimation::kGroups, rows[r]);
            }
        };
        store(vL, decimation.decPhaseL);
        store(vR, decimation.decPhaseR);
    }
    for (; i < nBase; ++i) history(i);
    const int frames = (p0 + nBase) >> 2;
    decimation.phaseCounter = (p0 + nBase) & 3;
    decimation.decGroup = static_cast<int>(static_cast<unsigned>(firstGroup) + static_cast<unsigned>(frames));

    // Decimation, fade and springs of the inner frames.
    const int pairStart = interpolation.outPairIndex;
    if (frames > 0) runFastFrames<Mono, LowCpu>(frames, firstGroup, bc.kf);

    // Interpolation of every group the batch touches: the one running when
    // it starts (-1) if a base sample comes before its first frame, then one
    // per frame.
    // Base sample i takes phase (p0 + 1 + i) & 3 of group (p0 + 1 + i) >> 2 (the
    // phase counter after it, the frames run up to it), group -1 being the one
    // running when the batch starts: with the groups' phases laid end to end,
    // sample i is entry i + ((p0 + 1) & 3).
    alignas(16) float phasesL[kBatch + 8], phasesR[kBatch + 8];
    const float* yL = phasesL + ((p0 + 1) & 3);
    const float* yR = phasesR + ((p0 + 1) & 3);
    if (nBase > 0) {
        const int g0 = ((p0 + 1) >> 2) - 1;
        const int groups = frames - g0;
        int first = pairStart - 1 - g0;
        if (first - groups + 1 < 0) first += 128;
        zyl::simd::InterpolationJob job{interpolation.outPairs, interpolation.interpTaps8, first, groups, interpolation.interpOut};
        kernels->interpolation(job);
        for (int g = 0; g < groups; ++g) {
            _mm_store_ps(phasesL + 4 * g, _mm_load_ps(interpolation.interpOut + 8 * g));
            _mm_store_ps(phasesR + 4 * g, _mm_load_ps(interpolation.interpOut + 8 * g + 4));
        }
    }

    // Image and output per sub-block: spread, pan or balance, wet gain, meters, with the
    // dry gain its last base sample left (the one before it if it has none).
    const float dryAfter = smoothing.dryGain;
    for (int b = 0; b < nSub; ++b) {
        const SubBlock& sb = sub[b];
        const int i0 = sb.base;
        smoothing.dryGain = sb.nBase > 0 ? gDry[i0 + sb.nBase - 1] : (i0 > 0 ? gDry[i0 - 1] : dryBefore);
        if (bc.factor == 1) {
            fastOutput(inL + sb.offset, inR + sb.offset, outL + sb.offset, outR + sb.offset, sb.nBase, yL + i0, yR + i0,
                       gSpread + i0, gPan + i0, gWet + i0, oneOutput);
        } else {
            // preFill as this sub-block left it: the frames it carries on.
            const int leftOver = (carried[b] + sb.count) % bc.factor;
            const int keep = rates.preFill;
            rates.preFill = leftOver;
            fastHostOutput(inL + sb.offset, inR + sb.offset, outL + sb.offset, outR + sb.offset, sb.count, sb.nBase,
                           bc.factor, carried[b], yL + i0, yR + i0, gSpread + i0, gPan + i0, gWet + i0, oneOutput);
            rates.preFill = keep;
        }
    }
    smoothing.dryGain = dryAfter;
}

void MurmexAlg::processFastReplacing(float** inputs, float** outputs, int sampleFrames, int) {
    fastBlock<false>(inputs, outputs, sampleFrames, false);
}

void MurmexAlg::processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int) {
    fastBlock<false>(inputs, outputs, sampleFrames, true);
}

void MurmexAlg::processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    fastBlock<true>(inputs, outputs, sampleFrames, false);
}

void MurmexAlg::processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    fastBlock<true>(inputs, outputs, sampleFrames, true);
}
