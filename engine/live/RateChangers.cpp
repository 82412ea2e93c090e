// Live processors: reduction to the base rate and expansion back to the host rate.
#include "engine/MurmexAlg.h"

#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/live/LiveSteps.h"
#include "engine/simd/Guard.h"
#include "engine/simd/Kernels.h"

using zyl::simd::guard;

// expandToHostRate with the stuffed zeros left out. The ring is written exactly
// as there; a frame's sum then takes only the taps that meet a base sample
// (tap q + factor i at frame q of a group), in the same ascending order. Each
// tap left out would have added tap x 0, a zero, to a sum that started at +0 -
// and such a sum is never -0, so adding a zero changes nothing; the taps are
// finite constants, so the product is a zero whatever the sign. This holds once
// every entry the sums read was written under the current factor; until then
// (right after a rate change) the straightforward expansion runs.
void MurmexAlg::expandToHostRateFast(int nBase, int factor, int groupOffset, int count) {
    if (factor != rates.postFactor) {
        rates.postFactor = factor;
        rates.postFrames = 0;
    }
    const int mask = RateChangers::ringMask(factor);
    if (rates.postFrames <= mask) {
        rates.postFrames += nBase * factor;
        expandToHostRate(nBase, factor, groupOffset, count);
        return;
    }
    const float* taps = factor == 2 ? rates.halfbandTaps : rates.taps160;
    // Frame q of group j takes tap q + factor i with base sample j - i (i < 8):
    // a polyphase sum over the base samples, formed four groups a vector from a
    // straight copy of the base samples (the seven before the sub-block first).
    constexpr int kOlder = 7;
    alignas(16) float histL[kOlder + kSubBlock + 4], histR[kOlder + kSubBlock + 4];
    const int newest = (rates.postIndex + factor - 1) & mask;  // base sample -1
    for (int i = 0; i < kOlder; ++i) {
        histL[kOlder - 1 - i] = rates.postRingL[(newest + factor * i) & mask];
        histR[kOlder - 1 - i] = rates.postRingR[(newest + factor * i) & mask];
    }
    for (int j = 0; j < nBase; ++j) {
        histL[kOlder + j] = wetOutL[j];
        histR[kOlder + j] = wetOutR[j];
    }
    // The rings end as if every entry had gone in: only the last ones stay.
    const int writes = nBase * factor, first = writes > mask + 1 ? writes - (mask + 1) : 0;
    rates.postIndex = (rates.postIndex - first) & mask;
    for (int e = first; e < writes; ++e) {
        rates.postIndex = (rates.postIndex + mask) & mask;
        const bool base = (e & (factor - 1)) == 0;
        const int j = e / factor;
        rates.postRingL[rates.postIndex] = base ? wetOutL[j] : 0.0f;
        rates.postRingR[rates.postIndex] = base ? wetOutR[j] : 0.0f;
    }
    for (int j = nBase; j < nBase + 4; ++j) histL[kOlder + j] = histR[kOlder + j] = 0.0f;  // lanes past the end
    // Frames in place when the sub-block starts on a group, else through a copy.
    alignas(16) float bufL[kSubBlock + 16], bufR[kSubBlock + 16];
    float* framesL = groupOffset == 0 ? rates.hostWetL : bufL;
    float* framesR = groupOffset == 0 ? rates.hostWetR : bufR;
    for (int j0 = 0; j0 < nBase; j0 += 4) {
        __m128 accL[4], accR[4];
        for (int q = 0; q < factor; ++q) {
            accL[q] = _mm_setzero_ps();
            accR[q] = _mm_setzero_ps();
            for (int i = 0; i < 8; ++i) {
                const __m128 t = _mm_set1_ps(taps[q + factor * i]);
                accL[q] = _mm_add_ps(accL[q], _mm_mul_ps(t, _mm_loadu_ps(histL + kOlder + j0 - i)));
                accR[q] = _mm_add_ps(accR[q], _mm_mul_ps(t, _mm_loadu_ps(histR + kOlder + j0 - i)));
            }
        }
        // Groups in lanes, phases in vectors: interleave into frame order.
        float* fl = framesL + j0 * factor;
        float* fr = framesR + j0 * factor;
        if (factor == 2) {
            _mm_storeu_ps(fl, _mm_unpacklo_ps(accL[0], accL[1]));
            _mm_storeu_ps(fl + 4, _mm_unpackhi_ps(accL[0], accL[1]));
            _mm_storeu_ps(fr, _mm_unpacklo_ps(accR[0], accR[1]));
            _mm_storeu_ps(fr + 4, _mm_unpackhi_ps(accR[0], accR[1]));
        } else {
            _MM_TRANSPOSE4_PS(accL[0], accL[1], accL[2], accL[3]);
            _MM_TRANSPOSE4_PS(accR[0], accR[1], accR[2], accR[3]);
            for (int g = 0; g < 4; ++g) {
                _mm_storeu_ps(fl + 4 * g, accL[g]);
                _mm_storeu_ps(fr + 4 * g, accR[g]);
            }
        }
    }
    // The carried frames of the first group went out with the previous call.
    if (groupOffset != 0)
        for (int n = 0; n < nBase * factor - groupOffset; ++n) {
            rates.hostWetL[n] = framesL[n + groupOffset];
            rates.hostWetR[n] = framesR[n + groupOffset];
        }
    rates.postFrames = mask + 1;
    // Frames of a group still incomplete at the end: as in expandToHostRate.
    const int previous = (rates.postIndex + factor - 1) & mask;
    const float estimateL = rates.postRingL[previous];
    const float estimateR = rates.postRingR[previous];
    for (int q = 0; q < rates.preFill; ++q) {
        const int n = count - rates.preFill + q;
        if (n < 0) continue;
        float accL = 0.0f, accR = 0.0f;
        for (int k = q; k <= mask; k += factor) {
            const float vL = k == q ? estimateL : rates.postRingL[(rates.postIndex + k - q - 1) & mask];
            const float vR = k == q ? estimateR : rates.postRingR[(rates.postIndex + k - q - 1) & mask];
            accL += taps[k] * vL;
            accR += taps[k] * vR;
        }
        rates.hostWetL[n] = accL;
        rates.hostWetR[n] = accR;
    }
}

// toBaseRate four frames a vector; at factors 2 and 4 reduceToBaseRateFast.
template <bool Mono>
int MurmexAlg::toBaseRateFast(const float* inL, const float* inR, int count, int factor, int at) {
    if (factor != 1) return reduceToBaseRateFast<Mono>(inL, inR, count, factor, at);
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        const __m128 l = _mm_loadu_ps(inL + n), r = _mm_loadu_ps(inR + n);
        if constexpr (Mono) {
            const __m128 v = zyl::simd::guard4(_mm_mul_ps(_mm_add_ps(l, r), _mm_set1_ps(0.5f)));
            _mm_storeu_ps(baseInL + at + n, v);
            _mm_storeu_ps(baseInR + at + n, v);
        } else {
            _mm_storeu_ps(baseInL + at + n, zyl::simd::guard4(l));
            _mm_storeu_ps(baseInR + at + n, zyl::simd::guard4(r));
        }
    }
    for (; n < count; ++n) {
        if constexpr (Mono) {
            baseInL[at + n] = baseInR[at + n] = guard((inL[n] + inR[n]) * 0.5f);
        } else {
            baseInL[at + n] = guard(inL[n]);
            baseInR[at + n] = guard(inR[n]);
        }
    }
    return count;
}

// reduceToBaseRate with the sums of all base samples of a sub-block formed side
// by side. The pre rings are written exactly as there; the sums read a straight
// copy of what they would see: the ring's entries from the oldest to the newest,
// then the sub-block's new host samples, laid out by phase within the group of
// `factor` host frames that ends on a base sample.
template <bool Mono>
int MurmexAlg::reduceToBaseRateFast(const float* inL, const float* inR, int count, int factor, int at) {
    const int mask = RateChangers::ringMask(factor);
    const float* taps = factor == 2 ? rates.halfbandTaps : rates.taps160;
    const int carried = rates.preFill;
    constexpr int kChannels = Mono ? 1 : 2;
    const float scale = static_cast<float>(factor);
    auto value = [&](int c, int n) {
        // Stereo: factor x sample. Mono: the float sum of the inputs, doubled at 4:1.
        if constexpr (Mono) {
            const float sum = inL[n] + inR[n];
            return factor == 2 ? sum : 2.0f * sum;
        } else {
            return scale * (c == 0 ? inL[n] : inR[n]);
        }
    };
    // What the sums read, laid out by phase: the entry at place e of the
    // stream (e = head - 1 - k for the ring entry k places older than the
    // newest, e = head + n for host frame n) is byPhase[c][e % factor][e / factor].
    // head = 32 + carried puts every group end on phase factor - 1, and base
    // sample j ends group 32 / factor + j.
    const int head = 32 + carried;
    constexpr int kGroups = (32 + 4 + kSubBlock) / 2 + 16;
    alignas(16) float byPhase[2][4][kGroups];
    const int nBase = (carried + count) / factor;
    const int vectors = (nBase + 7) / 8;
    const int shift = factor == 2 ? 1 : 2;
    const int end = 32 + 8 * vectors * factor;  // the last place the sums read, plus one
    float* rings[2] = {rates.preRingL, rates.preRingR};
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k <= mask; ++k) {
            const int e = head - 1 - k;
            byPhase[c][e & (factor - 1)][e >> shift] = rings[c][(rates.preIndex + k) & mask];
        }
        for (int n = 0; n < count; ++n) {
            const int e = head + n;
            byPhase[c][e & (factor - 1)][e >> shift] = value(c, n);
        }
        // Lanes past the last base sample read zeros.
        for (int e = head + count; e < end; ++e) byPhase[c][e & (factor - 1)][e >> shift] = 0.0f;
    }
    // The rings end as if every frame had entered them: only the last ones stay.
    const int first = count > mask + 1 ? count - (mask + 1) : 0;
    rates.preIndex = (rates.preIndex - first) & mask;
    for (int n = first; n < count; ++n) {
        rates.preIndex = (rates.preIndex + mask) & mask;
        const float vL = value(0, n);
        rates.preRingL[rates.preIndex] = vL;
        rates.preRingR[rates.preIndex] = Mono ? vL : value(1, n);
    }
    rates.preFill = (carried + count) % factor;
    if (nBase == 0) return 0;
    alignas(16) float sums[2][4 * 8];
    zyl::simd::PolyphaseJob job{};
    job.taps = taps;
    job.factor = factor;
    job.count = mask + 1;
    job.nc = kChannels;
    job.nv = vectors;
    job.out = sums[0];
    for (int c = 0; c < kChannels; ++c)
        for (int r = 0; r < factor; ++r) job.phase[c][r] = byPhase[c][r] + 32 / factor;
    kernels->polyphase(job);
    for (int j = 0; j < nBase; ++j) {
        baseInL[at + j] = sums[0][j];
        baseInR[at + j] = Mono ? sums[0][j] : sums[0][job.nv * 8 + j];
    }
    return nBase;
}

template int MurmexAlg::toBaseRateFast<false>(const float*, const float*, int, int, int);
template int MurmexAlg::toBaseRateFast<true>(const float*, const float*, int, int, int);
