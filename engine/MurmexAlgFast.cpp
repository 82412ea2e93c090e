// The live block processors. They do the straightforward processors' arithmetic
// unchanged, operation for operation and in the same order within every sum and
// every recursion, but regrouped so that many independent sums are in flight at
// once. Per batch of sub-blocks (up to kBatch base samples):
//   reduction: each sub-block to the base rate (the pre-decimation sums side by side);
//   conditioning per base sample; the decimator history kept
//      per phase of the inner frame, so that the inputs of consecutive frames
//      lie side by side;
//   decimation: the sums of all inner frames at once, then fade and spring
//      inputs frame by frame;
//   springs: in chunks of frames (SingleSpringAlg::prepareChunk): the
//      dispersion sums of all full springs and frames of a chunk in one kernel
//      call, then the recursive rest of all springs in lockstep;
//   interpolation of all base samples at once;
//   image and output per sub-block: spread, pan, wet gain, meters, the
//      post-interpolation without its stuffed zeros.
// Entry points: processFastReplacing and its three siblings, [audio thread].
#include "engine/MurmexAlg.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/SingleSpringAlg.h"
#include "engine/SpringRouting.h"
#include "engine/simd/Guard.h"
#include "engine/simd/Kernels.h"

namespace {

using zyl::simd::guard;

// The gated input.
constexpr float kSilence[MurmexAlg::kBatch] = {};

// The image without its wet gain for four base samples, each lane the operations of wetSample in
// their order: the stereo image, then pan or balance (both sides of the centre
// formed, each lane taking its own). The wet gain follows at the caller.
inline void wetFour(__m128 l, __m128 r, __m128 sv, __m128 tv, bool panLaw, __m128& L, __m128& R) {
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    auto select = [](__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };
    const __m128 rest = _mm_sub_ps(one, sv);
    const __m128 oL = _mm_add_ps(_mm_mul_ps(sv, l), _mm_mul_ps(rest, r));
    const __m128 oR = _mm_add_ps(_mm_mul_ps(rest, l), _mm_mul_ps(sv, r));
    const __m128 left = _mm_cmplt_ps(tv, half);
    const __m128 dl = _mm_add_ps(_mm_sub_ps(half, tv), _mm_sub_ps(half, tv));
    const __m128 dr = _mm_add_ps(_mm_sub_ps(tv, half), _mm_sub_ps(tv, half));
    if (panLaw) {
        L = select(left, _mm_add_ps(oL, _mm_mul_ps(dl, oR)), _mm_sub_ps(oL, _mm_mul_ps(dr, oL)));
        R = select(left, _mm_sub_ps(oR, _mm_mul_ps(dl, oR)), _mm_add_ps(oR, _mm_mul_ps(dr, oL)));
    } else {
        L = select(left, _mm_mul_ps(_mm_add_ps(one, dl), oL), _mm_mul_ps(_mm_sub_ps(one, dr), oL));
        R = select(left, _mm_mul_ps(_mm_sub_ps(one, dl), oR), _mm_mul_ps(_mm_add_ps(one, dr), oR));
    }
}

// |v| where v is finite, else 0: the magnitude a peak meter registers.
inline __m128 meterMagnitude(__m128 v) {
    const __m128 m = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits)));
    return _mm_and_ps(m, _mm_cmple_ps(m, _mm_set1_ps(kLargestFinite)));
}

// The same for one pair of samples.
inline float meterMagnitude(float a, float b) {
    float ma = __builtin_fabsf(a), mb = __builtin_fabsf(b);
    if (!isFiniteSample(ma)) ma = 0.0f;
    if (!isFiniteSample(mb)) mb = 0.0f;
    return ma < mb ? mb : ma;
}

} // namespace

void MurmexAlg::initFastPath() {
    kernels = &zyl::simd::kernelsFor(zyl::simd::preferredIsa());
    for (int k = 0; k < 64; ++k)
        for (int l = 0; l < 8; ++l) interpTaps8[k * 8 + l] = interpTaps[4 * k + (l & 3)];
    // Springs whose kernels are the same bits share the kernel loads.
    for (int s = 0; s < 6; ++s) {
        kernelTwin[s] = s;
        for (int t = 0; t < s; ++t) {
            if (springs[t]->sameKernels(*springs[s])) {
                kernelTwin[s] = t;
                break;
            }
        }
    }
}

void MurmexAlg::clearFastPath() {
    std::memset(decPhaseL, 0, sizeof decPhaseL);
    std::memset(decPhaseR, 0, sizeof decPhaseR);
    std::memset(outPairs, 0, sizeof outPairs);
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
    int n = 0, baseTotal = 0, offset = 0, fill = preFill;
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

// The two meters' readings as one vector (wet, dry) in double, and back.
static inline __m128d metersVector(float wet, float dry) {
    return _mm_setr_pd(static_cast<double>(wet), static_cast<double>(dry));
}

// One meter step of both meters: a reading M and a magnitude m give
// max(m, float(0.99 M)), which is meterStep's value (rounding to float is
// monotone and m is a float), without a branch. m: (wet, dry) as floats.
static inline __m128d meterStep2(__m128d peaks, const float* m) {
    const __m128 pair = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(m)));
    return _mm_max_pd(_mm_cvtps_pd(pair), _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(0.99), peaks))));
}

// A meter step R' = max(m, f(R)), f(R) = double(float(0.99 R)), is monotone in
// R and f spreads over max, so k steps from R give max(the k steps from 0,
// f^k(R)). So runs of the magnitudes can go side by side, each but the first
// from 0, and be joined in order: a join needs f^k(R) only where it could
// exceed the later run's result Z. While normal, each f keeps at most
// 0.99 (1 + 2^-20) of its argument, so R b_k <= Z with Z normal settles it (an
// iterate that leaves the normal range stays below Z); otherwise the k decays run.
namespace {
struct MeterDecayBounds {
    double b[MurmexAlg::kBatch + 1];
    constexpr MeterDecayBounds() : b() {
        const double beta = 0.99 * (1.0 + 1.0 / 1048576.0);
        double v = 1.0 + 1.0 / 1073741824.0;  // room for the roundings of the table and of R b_k
        for (double& x : b) {
            x = v;
            v *= beta;
        }
    }
};
constexpr MeterDecayBounds kMeterDecayBounds;

// max(second, f^k(first)) for both meters.
__m128d joinMeterRuns(__m128d first, __m128d second, int k) {
    const __m128d bound = _mm_mul_pd(first, _mm_set1_pd(kMeterDecayBounds.b[k]));
    const __m128d settled =
        _mm_or_pd(_mm_cmpeq_pd(first, _mm_setzero_pd()),
                  _mm_and_pd(_mm_cmple_pd(bound, second), _mm_cmpge_pd(second, _mm_set1_pd(0x1p-126))));
    if (_mm_movemask_pd(settled) == 3) return second;
    const float zeros[2] = {0.0f, 0.0f};
    for (int i = 0; i < k; ++i) first = meterStep2(first, zeros);
    return _mm_max_pd(second, first);
}
} // namespace

// The meter recursion over the pending magnitudes from `from` on; empties them.
// Nothing overlaps it here, so a long recursion runs as four joined runs.
void MurmexAlg::stepPendingMeters(int from) {
    if (from < pendingMeterCount) {
        __m128d peaks = metersVector(wetMeter, dryMeter);
        // Equal magnitudes on a reading that their step leaves as it is (a
        // silent track): the steps after it change nothing either.
        const __m128d first = meterStep2(peaks, pendingMagnitudes[from]);
        bool rest = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(first), _mm_castpd_si128(peaks))) == 0xffff;
        for (int i = from + 1; rest && i < pendingMeterCount; ++i)
            rest = std::memcmp(pendingMagnitudes[i], pendingMagnitudes[from], sizeof pendingMagnitudes[i]) == 0;
        if (rest) from = pendingMeterCount;
        const int L = (pendingMeterCount - from) / 4;
        if (L >= 8) {
            const float(*m)[2] = pendingMagnitudes + from;
            __m128d r1 = _mm_setzero_pd(), r2 = _mm_setzero_pd(), r3 = _mm_setzero_pd();
            for (int i = 0; i < L; ++i) {
                peaks = meterStep2(peaks, m[i]);
                r1 = meterStep2(r1, m[L + i]);
                r2 = meterStep2(r2, m[2 * L + i]);
                r3 = meterStep2(r3, m[3 * L + i]);
            }
            peaks = joinMeterRuns(joinMeterRuns(joinMeterRuns(peaks, r1, L), r2, L), r3, L);
            from += 4 * L;
        }
        for (int i = from; i < pendingMeterCount; ++i) peaks = meterStep2(peaks, pendingMagnitudes[i]);
        alignas(16) double p[2];
        _mm_store_pd(p, peaks);
        wetMeter = static_cast<float>(p[0]);
        dryMeter = static_cast<float>(p[1]);
    }
    pendingMeterCount = 0;
}

template <bool Mono, bool LowCpu>
void MurmexAlg::fastBatch(const float* inL, const float* inR, float* outL, float* outR, const SubBlock* sub, int nSub,
                          const BlockCoefs& bc) {
    const bool oneOutput = outL == outR;
    // Reduction: every sub-block's input to the base rate, in order; the frames it
    // carries into the next one are kept in preFill as there.
    int carried[kMaxSubBlocks];
    for (int b = 0; b < nSub; ++b) {
        carried[b] = preFill;
        toBaseRateFast<Mono>(inL + sub[b].offset, inR + sub[b].offset, sub[b].count, bc.factor, sub[b].base);
    }
    const int nBase = sub[nSub - 1].base + sub[nSub - 1].nBase;

    // Conditioning, and the decimator history.
    float gSpread[kBatch], gPan[kBatch], gWet[kBatch], gDry[kBatch], vL[kBatch], vR[kBatch];
    const float dryBefore = dryGain;
    fastInputStage<Mono>(nBase, bc.k, gSpread, gPan, gWet, gDry, vL, vR);
    // Base sample i is phase (p0 + i) & 3 of the group (p0 + i) >> 2 places on
    // from the one running: the phase counter before it, and the groups it
    // completed before it.
    const int p0 = phaseCounter;
    const int firstGroup = decGroup;
    auto groupAt = [&](int q) {
        return static_cast<int>((static_cast<unsigned>(firstGroup) + static_cast<unsigned>(q >> 2)) & 127u);
    };
    auto history = [&](int i) {
        const int r = (p0 + i) & 3;
        const int g = groupAt(p0 + i);
        decPhaseL[r][g] = decPhaseL[r][g + 128] = vL[i];
        decPhaseR[r][g] = decPhaseR[r][g + 128] = vR[i];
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
        auto store = [&](const float* v, float (*phase)[256]) {
            __m128 r0 = _mm_loadu_ps(v + i), r1 = _mm_loadu_ps(v + i + 4), r2 = _mm_loadu_ps(v + i + 8),
                   r3 = _mm_loadu_ps(v + i + 12);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            const __m128 rows[4] = {r0, r1, r2, r3};
            for (int r = 0; r < 4; ++r) {
                _mm_storeu_ps(phase[r] + g, rows[r]);
                _mm_storeu_ps(phase[r] + g + 128, rows[r]);
            }
        };
        store(vL, decPhaseL);
        store(vR, decPhaseR);
    }
    for (; i < nBase; ++i) history(i);
    const int frames = (p0 + nBase) >> 2;
    phaseCounter = (p0 + nBase) & 3;
    decGroup = static_cast<int>(static_cast<unsigned>(firstGroup) + static_cast<unsigned>(frames));

    // Decimation, fade and springs of the inner frames.
    const int pairStart = outPairIndex;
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
        zyl::simd::InterpolationJob job{outPairs, interpTaps8, first, groups, interpOut};
        kernels->interpolation(job);
        for (int g = 0; g < groups; ++g) {
            _mm_store_ps(phasesL + 4 * g, _mm_load_ps(interpOut + 8 * g));
            _mm_store_ps(phasesR + 4 * g, _mm_load_ps(interpOut + 8 * g + 4));
        }
    }

    // Image and output per sub-block: spread, pan or balance, wet gain, meters, with the
    // dry gain its last base sample left (the one before it if it has none).
    const float dryAfter = dryGain;
    for (int b = 0; b < nSub; ++b) {
        const SubBlock& sb = sub[b];
        const int i0 = sb.base;
        dryGain = sb.nBase > 0 ? gDry[i0 + sb.nBase - 1] : (i0 > 0 ? gDry[i0 - 1] : dryBefore);
        if (bc.factor == 1) {
            fastOutput(inL + sb.offset, inR + sb.offset, outL + sb.offset, outR + sb.offset, sb.nBase, yL + i0, yR + i0,
                       gSpread + i0, gPan + i0, gWet + i0, oneOutput);
        } else {
            // preFill as this sub-block left it: the frames it carries on.
            const int leftOver = (carried[b] + sb.count) % bc.factor;
            const int keep = preFill;
            preFill = leftOver;
            fastHostOutput(inL + sb.offset, inR + sb.offset, outL + sb.offset, outR + sb.offset, sb.count, sb.nBase,
                           bc.factor, carried[b], yL + i0, yR + i0, gSpread + i0, gPan + i0, gWet + i0, oneOutput);
            preFill = keep;
        }
    }
    dryGain = dryAfter;
}

// inputStage for a whole batch at once, as long as every value stays in the
// guard's identity range (where the guard and the non-finite checks change
// nothing): no test per sample, only a record of whether some value left it.
// If one did, nothing is kept and the caller runs the batch sample by sample.
// Lanes as in fastInputStage, except at mono: there every lane runs the left
// channel, and the right filter memories are set at the end to what following
// the left ones gives.
template <bool Mono>
bool MurmexAlg::fastInputBatch(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR) {
    const __m128 targets = _mm_setr_ps(dryTarget, wetTarget, spreadTarget, panTarget);
    const __m128 kv = _mm_set1_ps(k);
    const bool gated = feedGate != 0;
    const __m128 hc = _mm_set1_ps(hpfCoef);
    const __m128 c0 = _mm_set1_ps(b0), c1 = _mm_set1_ps(b1), c2 = _mm_set1_ps(b2), d1 = _mm_set1_ps(a1),
                 d2 = _mm_set1_ps(a2);
    const float trim = trimLevel, pGain = presenceGain;
    const __m128 trimV = _mm_set1_ps(trim), pGainV = _mm_set1_ps(pGain), gV = _mm_set1_ps(trim * pGain);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 low = _mm_set1_ps(zyl::simd::kGuardIdentityAbove);
    __m128 g = _mm_setr_ps(dryGain, wetGain, spread, pan);
    auto lanes = [](float l, float r) { return Mono ? _mm_set1_ps(l) : _mm_setr_ps(l, r, 0.0f, 0.0f); };
    __m128 hp = lanes(hpfStateL, hpfStateR);
    __m128 x1 = lanes(presenceStateL[0], presenceStateR[0]);
    __m128 x2 = lanes(presenceStateL[1], presenceStateR[1]);
    __m128 y1 = lanes(presenceStateL[2], presenceStateR[2]);
    __m128 y2 = lanes(presenceStateL[3], presenceStateR[3]);
    // small: some value at or below 2^-35 or NaN; large: the largest magnitude
    // (an infinity shows there).
    __m128 small = _mm_setzero_ps(), large = _mm_setzero_ps();
    alignas(16) float gains[kBatch][4];
    alignas(16) float pairs[kBatch][2];
    // The last batch's meters step along: their chain overlaps the filters'.
    const int meterSteps = pendingMeterCount < n ? pendingMeterCount : n;
    __m128d peaks = metersVector(wetMeter, dryMeter);
    const float* inL = gated ? kSilence : baseInL;
    const float* inR = gated ? kSilence : baseInR;
    // Gains at rest: a step that leaves them bit for bit as they are leaves
    // every later step so too, and the batch keeps them without their chain.
    const __m128 g1 = _mm_add_ps(g, _mm_mul_ps(_mm_sub_ps(targets, g), kv));
    const bool steady = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(g1), _mm_castps_si128(g))) == 0xffff;
    if (steady) {
        const __m128 mg = _mm_and_ps(g, absMask);
        large = mg;
        small = _mm_cmpngt_ps(mg, low);
    }
    auto step = [&](int j, auto withMeter, auto atRest) __attribute__((always_inline)) {
        if constexpr (withMeter.value) peaks = meterStep2(peaks, pendingMagnitudes[j]);
        // Smoothing.
        if constexpr (!atRest.value) {
            g = _mm_add_ps(g, _mm_mul_ps(_mm_sub_ps(targets, g), kv));
            _mm_store_ps(gains[j], g);
            const __m128 mg = _mm_and_ps(g, absMask);
            large = _mm_max_ps(large, mg);
            small = _mm_or_ps(small, _mm_cmpngt_ps(mg, low));
        }
        // Gate, high-pass, presence, trim.
        const __m128 x = Mono ? _mm_load1_ps(inL + j) : _mm_unpacklo_ps(_mm_load_ss(inL + j), _mm_load_ss(inR + j));
        const __m128 st = _mm_add_ps(hp, _mm_mul_ps(_mm_sub_ps(x, hp), hc));
        const __m128 h = _mm_sub_ps(x, st);
        const __m128 y = _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, h), _mm_mul_ps(c1, x1)), _mm_mul_ps(c2, x2)),
                       _mm_mul_ps(d1, y1)),
            _mm_mul_ps(d2, y2));
        const __m128 v = Mono ? _mm_mul_ps(_mm_mul_ps(pGainV, y), trimV) : _mm_mul_ps(gV, y);
        // st and y of both channels (mono: of the left one twice).
        const __m128 m = _mm_and_ps(_mm_movelh_ps(st, y), absMask);
        small = _mm_or_ps(small, _mm_cmpngt_ps(m, low));
        large = _mm_max_ps(large, _mm_max_ps(m, _mm_and_ps(v, absMask)));
        hp = st;
        x2 = x1;
        x1 = h;
        y2 = y1;
        y1 = y;
        if constexpr (Mono) {
            _mm_store_ss(vL + j, v);
            _mm_store_ss(vR + j, v);
        } else {
            _mm_storel_pi(reinterpret_cast<__m64*>(pairs[j]), v);
        }
    };
    auto run = [&](auto atRest) __attribute__((always_inline)) {
        int j = 0;
        for (; j < meterSteps; ++j) step(j, std::true_type{}, atRest);
        for (; j < n; ++j) step(j, std::false_type{}, atRest);
    };
    if (steady) run(std::true_type{});
    else run(std::false_type{});
    if (_mm_movemask_ps(small) != 0 || _mm_movemask_ps(_mm_cmpgt_ps(large, _mm_set1_ps(kLargestFinite))) != 0)
        return false;
    alignas(16) double p[2];
    _mm_store_pd(p, peaks);
    wetMeter = static_cast<float>(p[0]);
    dryMeter = static_cast<float>(p[1]);
    stepPendingMeters(meterSteps);
    int j = 0;
    if (steady) {
        alignas(16) float at[4];
        _mm_store_ps(at, g);
        const __m128 r0 = _mm_set1_ps(at[0]), r1 = _mm_set1_ps(at[1]), r2 = _mm_set1_ps(at[2]), r3 = _mm_set1_ps(at[3]);
        for (; j + 4 <= n; j += 4) {
            _mm_storeu_ps(dry + j, r0);
            _mm_storeu_ps(w + j, r1);
            _mm_storeu_ps(s + j, r2);
            _mm_storeu_ps(t + j, r3);
        }
        for (int r = j; r < n; ++r) _mm_store_ps(gains[r], g);
    }
    for (; j + 4 <= n; j += 4) {
        __m128 r0 = _mm_load_ps(gains[j]), r1 = _mm_load_ps(gains[j + 1]), r2 = _mm_load_ps(gains[j + 2]),
               r3 = _mm_load_ps(gains[j + 3]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(dry + j, r0);
        _mm_storeu_ps(w + j, r1);
        _mm_storeu_ps(s + j, r2);
        _mm_storeu_ps(t + j, r3);
    }
    for (; j < n; ++j) {
        dry[j] = gains[j][0];
        w[j] = gains[j][1];
        s[j] = gains[j][2];
        t[j] = gains[j][3];
    }
    if constexpr (!Mono) {
        j = 0;
        for (; j + 4 <= n; j += 4) {
            const __m128 a = _mm_load_ps(pairs[j]), b = _mm_load_ps(pairs[j + 2]);
            _mm_storeu_ps(vL + j, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(vR + j, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        for (; j < n; ++j) {
            vL[j] = pairs[j][0];
            vR[j] = pairs[j][1];
        }
    }
    alignas(16) float a[5][4];
    _mm_store_ps(a[0], g);
    dryGain = a[0][0];
    wetGain = a[0][1];
    spread = a[0][2];
    pan = a[0][3];
    _mm_store_ps(a[0], hp);
    _mm_store_ps(a[1], x1);
    _mm_store_ps(a[2], x2);
    _mm_store_ps(a[3], y1);
    _mm_store_ps(a[4], y2);
    hpfStateL = a[0][0];
    presenceStateL[0] = a[1][0];
    presenceStateL[1] = a[2][0];
    presenceStateL[2] = a[3][0];
    presenceStateL[3] = a[4][0];
    if constexpr (Mono) {
        hpfStateR = a[0][0];
        // One sample moves the right memories on by one place, two replace them.
        if (n >= 2) {
            presenceStateR[1] = a[2][0];
            presenceStateR[3] = a[4][0];
        } else {
            presenceStateR[1] = presenceStateR[0];
            presenceStateR[3] = presenceStateR[2];
        }
        presenceStateR[0] = a[1][0];
        presenceStateR[2] = a[3][0];
    } else {
        hpfStateR = a[0][1];
        presenceStateR[0] = a[1][1];
        presenceStateR[1] = a[2][1];
        presenceStateR[2] = a[3][1];
        presenceStateR[3] = a[4][1];
    }
    return true;
}

// inputStage on vectors: the four gains in one, the two channels' filters in
// the low two lanes of others, each lane the same operations in the same order,
// guarded as there. A sample where some value is not finite runs through
// inputStage itself instead, for its rules.
template <bool Mono>
void MurmexAlg::fastInputStage(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR) {
    const bool gated = feedGate != 0;
    // A constant input (silence comes here as the guard's residue) on a state
    // that one step leaves bit for bit as it is: every later step then gives
    // the same values again.
    auto constantInput = [&] {
        if (gated || n < 1) return true;
        const __m128i firstL = _mm_set1_epi32(std::bit_cast<int>(baseInL[0]));
        const __m128i firstR = _mm_set1_epi32(std::bit_cast<int>(baseInR[0]));
        __m128i differ = _mm_setzero_si128();
        int j = 0;
        for (; j + 4 <= n; j += 4) {
            differ = _mm_or_si128(differ, _mm_xor_si128(firstL, _mm_loadu_si128(reinterpret_cast<const __m128i*>(baseInL + j))));
            if constexpr (!Mono)
                differ = _mm_or_si128(differ, _mm_xor_si128(firstR, _mm_loadu_si128(reinterpret_cast<const __m128i*>(baseInR + j))));
        }
        bool same = _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xffff;
        for (; j < n; ++j)
            same &= std::bit_cast<int>(baseInL[j]) == std::bit_cast<int>(baseInL[0]) &&
                    (Mono || std::bit_cast<int>(baseInR[j]) == std::bit_cast<int>(baseInR[0]));
        return same;
    };
    // At rest the batch form would only meet the guard's small values and give up.
    bool constant = inputAtRest && constantInput();
    const bool rested = constant;
    inputAtRest = false;
    if (!rested) {
        if (n >= 1 && fastInputBatch<Mono>(n, k, s, t, w, dry, vL, vR)) return;
        constant = constantInput();
    }
    stepPendingMeters(0);
    const __m128 targets = _mm_setr_ps(dryTarget, wetTarget, spreadTarget, panTarget);
    const __m128 kv = _mm_set1_ps(k);
    const __m128 hc = _mm_set1_ps(hpfCoef);
    const __m128 c0 = _mm_set1_ps(b0), c1 = _mm_set1_ps(b1), c2 = _mm_set1_ps(b2), d1 = _mm_set1_ps(a1),
                 d2 = _mm_set1_ps(a2);
    const float trim = trimLevel, pGain = presenceGain;
    const __m128 trimV = _mm_set1_ps(trim), pGainV = _mm_set1_ps(pGain), gV = _mm_set1_ps(trim * pGain);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 high = _mm_set1_ps(kLargestFinite);
    auto finite = [&](__m128 v) { return _mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(v, absMask), high)); };
    const int lanes = Mono ? 1 : 3;  // lanes of the filters that must pass
    __m128 gains, hp, x1, x2, y1, y2;
    auto load = [&] {
        gains = _mm_setr_ps(dryGain, wetGain, spread, pan);
        hp = _mm_setr_ps(hpfStateL, hpfStateR, 0.0f, 0.0f);
        x1 = _mm_setr_ps(presenceStateL[0], presenceStateR[0], 0.0f, 0.0f);
        x2 = _mm_setr_ps(presenceStateL[1], presenceStateR[1], 0.0f, 0.0f);
        y1 = _mm_setr_ps(presenceStateL[2], presenceStateR[2], 0.0f, 0.0f);
        y2 = _mm_setr_ps(presenceStateL[3], presenceStateR[3], 0.0f, 0.0f);
    };
    auto store = [&] {
        alignas(16) float a[4];
        _mm_store_ps(a, gains);
        dryGain = a[0];
        wetGain = a[1];
        spread = a[2];
        pan = a[3];
        const __m128* v[5] = {&hp, &x1, &x2, &y1, &y2};
        float* l[5] = {&hpfStateL, presenceStateL + 0, presenceStateL + 1, presenceStateL + 2, presenceStateL + 3};
        float* r[5] = {&hpfStateR, presenceStateR + 0, presenceStateR + 1, presenceStateR + 2, presenceStateR + 3};
        for (int q = 0; q < 5; ++q) {
            _mm_store_ps(a, *v[q]);
            *l[q] = a[0];
            *r[q] = a[1];
        }
    };
    load();
    const __m128 before[6] = {gains, hp, x1, x2, y1, y2};
    for (int j = 0; j < n; ++j) {
        // Smoothing: value + (target - value) * k.
        const __m128 g = zyl::simd::guard4(_mm_add_ps(gains, _mm_mul_ps(_mm_sub_ps(targets, gains), kv)));
        // Gate, high-pass, presence, trim: state + (x - state) * coef; h = x - state; the presence sum left
        // to right; the trim and presence gain.
        const __m128 x = gated ? _mm_setzero_ps() : _mm_setr_ps(baseInL[j], Mono ? 0.0f : baseInR[j], 0.0f, 0.0f);
        const __m128 st = zyl::simd::guard4(_mm_add_ps(hp, _mm_mul_ps(_mm_sub_ps(x, hp), hc)));
        const __m128 h = _mm_sub_ps(x, st);
        const __m128 y = zyl::simd::guard4(_mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, h), _mm_mul_ps(c1, x1)), _mm_mul_ps(c2, x2)),
                       _mm_mul_ps(d1, y1)),
            _mm_mul_ps(d2, y2)));
        const __m128 v = Mono ? _mm_mul_ps(_mm_mul_ps(pGainV, y), trimV) : _mm_mul_ps(gV, y);
        // Guarded as in inputStage; only a value that is not finite needs its rules.
        if (__builtin_expect(finite(g) != 0xf || (finite(st) & lanes) != lanes || (finite(y) & lanes) != lanes ||
                                 (finite(v) & lanes) != lanes,
                             0)) {
            store();
            inputStage<Mono, engine_steps::FastGuard>(j, 1, k, s + j, t + j, w + j, vL + j, vR + j, dry + j);
            load();
            continue;
        }
        gains = g;
        x2 = x1;
        y2 = y1;
        if constexpr (Mono) {
            // The right memories follow the left ones: lane 1 takes lane 0.
            hp = _mm_shuffle_ps(st, st, 0x00);
            x1 = _mm_shuffle_ps(h, h, 0x00);
            y1 = _mm_shuffle_ps(y, y, 0x00);
        } else {
            hp = st;
            x1 = h;
            y1 = y;
        }
        alignas(16) float a[4], b[4];
        _mm_store_ps(a, g);
        _mm_store_ps(b, v);
        dry[j] = a[0];
        w[j] = a[1];
        s[j] = a[2];
        t[j] = a[3];
        vL[j] = b[0];
        vR[j] = Mono ? b[0] : b[1];
        if (j == 0 && constant) {
            // The gains in all lanes, the filters in the two that are kept.
            auto same = [](__m128 a, __m128 b) {
                return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
            };
            const bool rest = same(gains, before[0]) == 0xffff && (same(hp, before[1]) & 0xff) == 0xff &&
                              (same(x1, before[2]) & 0xff) == 0xff && (same(x2, before[3]) & 0xff) == 0xff &&
                              (same(y1, before[4]) & 0xff) == 0xff && (same(y2, before[5]) & 0xff) == 0xff;
            if (rest) {
                inputAtRest = true;
                for (int r = 1; r < n; ++r) {
                    dry[r] = a[0];
                    w[r] = a[1];
                    s[r] = a[2];
                    t[r] = a[3];
                    vL[r] = vL[0];
                    vR[r] = vR[0];
                }
                break;
            }
        }
    }
    store();
}

// At the host rate itself: the wet stage and the output of each frame, four
// frames a vector, each lane the operations of wetSample and outputFrame in
// their order. The meters' magnitudes are queued; their recursion runs in the
// next batch's input stage or at the end of the call. The dry gain is the one
// the sub-block's last base sample left, as in writeOutput.
void MurmexAlg::fastOutput(const float* inL, const float* inR, float* outL, float* outR, int n, const float* yL,
                           const float* yR, const float* s, const float* t, const float* w, bool oneOutput) {
    const bool panLaw = panBal == 0;
    const float dry = dryGain;
    const __m128 dryV = _mm_set1_ps(dry);
    const __m128 half = _mm_set1_ps(0.5f);
    float(*queued)[2] = pendingMagnitudes + pendingMeterCount;
    pendingMeterCount += n;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 L, R;
        wetFour(_mm_loadu_ps(yL + i), _mm_loadu_ps(yR + i), _mm_loadu_ps(s + i), _mm_loadu_ps(t + i), panLaw, L, R);
        const __m128 wv = _mm_loadu_ps(w + i);
        // Wet gain.
        L = _mm_mul_ps(L, wv);
        R = _mm_mul_ps(R, wv);
        const __m128 wetMag = _mm_max_ps(meterMagnitude(L), meterMagnitude(R));
        __m128 wL = L, wR = R;
        if (oneOutput) wL = wR = _mm_mul_ps(_mm_add_ps(R, L), half);
        _mm_storeu_ps(wetOutL + i, wL);
        _mm_storeu_ps(wetOutR + i, wR);
        // Output.
        const __m128 dL = _mm_mul_ps(dryV, _mm_loadu_ps(inL + i));
        const __m128 dR = _mm_mul_ps(dryV, _mm_loadu_ps(inR + i));
        const __m128 dryMag = _mm_max_ps(meterMagnitude(dL), meterMagnitude(dR));
        const __m128 sumL = zyl::simd::guard4(_mm_add_ps(dL, wL));
        const __m128 sumR = zyl::simd::guard4(_mm_add_ps(dR, wR));
        _mm_storeu_ps(outL + i, sumL);
        _mm_storeu_ps(outR + i, sumR);
        // (wet, dry) pairs, frame by frame.
        _mm_storeu_ps(queued[i], _mm_unpacklo_ps(wetMag, dryMag));
        _mm_storeu_ps(queued[i + 2], _mm_unpackhi_ps(wetMag, dryMag));
    }
    // The same for the last frames, one by one.
    for (; i < n; ++i) {
        float L, R;
        engine_steps::wetSample(yL[i], yR[i], s[i], t[i], w[i], panLaw, L, R);
        queued[i][0] = meterMagnitude(L, R);
        float wL = L, wR = R;
        if (oneOutput) wL = wR = (R + L) * 0.5f;
        wetOutL[i] = wL;
        wetOutR[i] = wR;
        const float dL = dry * inL[i];
        const float dR = dry * inR[i];
        queued[i][1] = meterMagnitude(dL, dR);
        outL[i] = engine_steps::FastGuard::apply(dL + wL);
        outR[i] = engine_steps::FastGuard::apply(dR + wR);
    }
}

// At factors 2 and 4: wetStages and writeOutput, four samples a vector. The
// wet stage runs at the base rate, the dry path and the sums at the host rate
// (unguarded there, as in writeOutput); the two meters' chains run side by side
// at the end, each step max(m, float(0.99 M)) - meterStep's value, branch-free.
void MurmexAlg::fastHostOutput(const float* inL, const float* inR, float* outL, float* outR, int count, int nBase,
                               int factor, int carried, const float* yL, const float* yR, const float* s,
                               const float* t, const float* w, bool oneOutput) {
    const bool panLaw = panBal == 0;
    const __m128 half = _mm_set1_ps(0.5f);
    alignas(16) float wetMag[kSubBlock], dryMag[kSubBlock];
    int i = 0;
    for (; i + 4 <= nBase; i += 4) {
        __m128 L, R;
        wetFour(_mm_loadu_ps(yL + i), _mm_loadu_ps(yR + i), _mm_loadu_ps(s + i), _mm_loadu_ps(t + i), panLaw, L, R);
        const __m128 wv = _mm_loadu_ps(w + i);
        // Wet gain, wet meter, store.
        L = _mm_mul_ps(L, wv);
        R = _mm_mul_ps(R, wv);
        _mm_store_ps(wetMag + i, _mm_max_ps(meterMagnitude(L), meterMagnitude(R)));
        if (oneOutput) L = R = _mm_mul_ps(_mm_add_ps(R, L), half);
        _mm_storeu_ps(wetOutL + i, L);
        _mm_storeu_ps(wetOutR + i, R);
    }
    for (; i < nBase; ++i) {
        float L, R;
        engine_steps::wetSample(yL[i], yR[i], s[i], t[i], w[i], panLaw, L, R);
        wetMag[i] = meterMagnitude(L, R);
        if (oneOutput) L = R = (R + L) * 0.5f;
        wetOutL[i] = L;
        wetOutR[i] = R;
    }
    expandToHostRateFast(nBase, factor, carried, count);
    // Output; each input frame is read before the output frame at its place is written.
    const float dry = dryGain;
    const __m128 dryV = _mm_set1_ps(dry);
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        const __m128 dL = _mm_mul_ps(dryV, _mm_loadu_ps(inL + n));
        const __m128 dR = _mm_mul_ps(dryV, _mm_loadu_ps(inR + n));
        _mm_store_ps(dryMag + n, _mm_max_ps(meterMagnitude(dL), meterMagnitude(dR)));
        _mm_storeu_ps(outL + n, _mm_add_ps(dL, _mm_load_ps(hostWetL + n)));
        _mm_storeu_ps(outR + n, _mm_add_ps(dR, _mm_load_ps(hostWetR + n)));
    }
    for (; n < count; ++n) {
        const float dL = dry * inL[n];
        const float dR = dry * inR[n];
        dryMag[n] = meterMagnitude(dL, dR);
        outL[n] = dL + hostWetL[n];
        outR[n] = dR + hostWetR[n];
    }
    auto meter = [](double previous, float m) {
        const double decayed = static_cast<double>(static_cast<float>(0.99 * previous));
        const double v = static_cast<double>(m);
        return v > decayed ? v : decayed;
    };
    double wet = wetMeter, dryPeak = dryMeter;
    int k = 0;
    for (; k < nBase && k < count; ++k) {
        wet = meter(wet, wetMag[k]);
        dryPeak = meter(dryPeak, dryMag[k]);
    }
    for (; k < nBase; ++k) wet = meter(wet, wetMag[k]);
    for (; k < count; ++k) dryPeak = meter(dryPeak, dryMag[k]);
    wetMeter = static_cast<float>(wet);
    dryMeter = static_cast<float>(dryPeak);
}

template <bool Mono, bool LowCpu>
void MurmexAlg::runFastFrames(int frames, int firstGroup, float kf) {
    // Decimation sums of all frames: lane f is the frame of group firstGroup + f.
    int b = firstGroup & 127;
    if (b < 63) b += 128;
    zyl::simd::PolyphaseJob dec{};
    dec.taps = decTaps;
    dec.factor = 4;
    dec.count = 256;
    dec.nc = Mono ? 1 : 2;
    dec.nv = (frames + 7) / 8;
    dec.out = decOut;
    for (int r = 0; r < 4; ++r) {
        dec.phase[0][r] = decPhaseL[r] + b;
        dec.phase[1][r] = decPhaseR[r] + b;
    }
    kernels->polyphase(dec);
    const float* sumsL = decOut;
    const float* sumsR = Mono ? decOut : decOut + dec.nv * 8;

    // Fade and spring inputs, frame by frame; runs of one configuration.
    float springOut[6][kMaxFrames];  // a row per spring
    float inLs[kMaxFrames], inRs[kMaxFrames], gains[kMaxFrames];
    int types[kMaxFrames];
    for (int f = 0; f < frames; ++f) {
        const float gOld = fadeStep<engine_steps::FastGuard>(kf);
        inLs[f] = guard(sumsL[f] * gOld);
        inRs[f] = Mono ? inLs[f] : guard(sumsR[f] * gOld);
        types[f] = currentType;
        gains[f] = fadeGain;
    }
    for (int a = 0; a < frames;) {
        int e = a + 1;
        while (e < frames && types[e] == types[a]) ++e;
        float* rows[6];
        for (int s = 0; s < 6; ++s) rows[s] = springOut[s] + a;
        runSpringRun<LowCpu>(types[a], inLs + a, inRs + a, e - a, rows);
        a = e;
    }

    // Wet pairs into the spring-output ring, four copies of each side.
    for (int f = 0; f < frames; ++f) {
        outPairIndex = (outPairIndex + 127) & 127;
        float* p = outPairs + outPairIndex * 8;
        float wetL, wetR;
        const float o[6] = {springOut[0][f], springOut[1][f], springOut[2][f],
                            springOut[3][f], springOut[4][f], springOut[5][f]};
        if (engine_steps::mixWet(types[f], gains[f], o, wetL, wetR)) {
            const float gl = guard(wetL), gr = guard(wetR);
            for (int l = 0; l < 4; ++l) {
                p[l] = gl;
                p[4 + l] = gr;
            }
        } else {
            // No new pair: the entry keeps what a 64-entry ring would hold.
            std::memcpy(p, outPairs + ((outPairIndex + 64) & 127) * 8, 8 * sizeof(float));
        }
        std::memcpy(p + 128 * 8, p, 8 * sizeof(float));
    }
}

// One run of frames in one configuration: every spring steps through all of
// them, the full ones with their dispersion sums formed together per chunk.
template <bool LowCpu>
void MurmexAlg::runSpringRun(int type, const float* L, const float* R, int n, float* const* out) {
    using namespace engine_steps;
    if (!isConfiguration(type)) return;  // no spring runs
    const SpringRoute* route = kSpringRouting[type];
    float in[kSpringCount][kMaxFrames];
    for (int s = 0; s < kSpringCount; ++s)
        for (int f = 0; f < n; ++f) in[s][f] = springInput(route[s].input, L[f], R[f]);
    // Full springs grouped by kernel (twins share the kernel loads).
    int members[6][2], groupSize[6], nk = 0;
    int limit = SingleSpringAlg::kMaxChunk;
    for (int s = 0; s < 6; ++s) {
        if (!route[s].full) continue;
        if (springs[s]->chunkLimit() < limit) limit = springs[s]->chunkLimit();
        int g = 0;
        while (g < nk && !(kernelTwin[members[g][0]] == kernelTwin[s] && groupSize[g] < 2)) ++g;
        if (g == nk) groupSize[nk++] = 0;
        members[g][groupSize[g]++] = s;
    }
    bool uniform = true;
    for (int g = 1; g < nk; ++g) uniform &= groupSize[g] == groupSize[0];
    // The sums cost by vectors of eight frames: a limit below sixteen takes
    // chunks of eight, not three part-filled pairs of vectors per 32 frames.
    // (The AVX-512 sums take sixteen frames in one register: there the chunks
    // are shared out evenly.)
    int size;
    if (kernels->isa == zyl::simd::Isa::Avx512 || limit < 8) {
        const int chunks = (n + limit - 1) / limit;
        size = (n + chunks - 1) / chunks;
    } else {
        size = limit >= 16 ? 16 : 8;
    }
    // Light springs whose limit allows the same chunks go along in lockstep.
    bool together[6];
    for (int s = 0; s < 6; ++s) together[s] = !route[s].full && springs[s]->chunkLimit() >= size;
    for (int a = 0; a < n; a += size) {
        const int m = n - a < size ? n - a : size;
        const int nv = m > 8 ? 2 : 1;
        for (int g = 0; g < nk; ++g)
            for (int j = 0; j < groupSize[g]; ++j) springs[members[g][j]]->prepareChunk(m, *kernels);
        if (uniform) {
            for (int g = 0; g < nk; g += 3) dispersionSums<LowCpu>(members + g, nk - g < 3 ? nk - g : 3, groupSize[0], nv);
        } else {
            for (int g = 0; g < nk; ++g)
                for (int j = 0; j < groupSize[g]; ++j) {
                    int single[1][2] = {{members[g][j], 0}};
                    dispersionSums<LowCpu>(single, 1, 1, nv);
                }
        }
        SingleSpringAlg::ChunkEnd ends[6];
        int count = 0;
        for (int s = 0; s < 6; ++s) {
            if (route[s].full) {
                ends[count++] = {springs[s], in[s] + a, springSums[s], out[s] + a};
            } else if (together[s]) {
                springs[s]->prepareChunk(m, *kernels);
                ends[count++] = {springs[s], in[s] + a, nullptr, out[s] + a};
            }
        }
        SingleSpringAlg::finishChunks(ends, count, nv, m, LowCpu, *kernels);
    }
    // The other light springs, each in chunks of its own limit.
    for (int s = 0; s < 6; ++s) {
        if (route[s].full || together[s]) continue;
        SingleSpringAlg& sp = *springs[s];
        for (int a = 0; a < n;) {
            const int m = n - a < sp.chunkLimit() ? n - a : sp.chunkLimit();
            sp.prepareChunk(m, *kernels);
            sp.finishLightChunk(in[s] + a, out[s] + a, m);
            a += m;
        }
    }
}

template <bool LowCpu>
void MurmexAlg::dispersionSums(const int (*members)[2], int nk, int ns, int nv) {
    zyl::simd::DispersionJob job{};
    job.nk = nk;
    job.ns = ns;
    job.nv = nv;
    job.taps = LowCpu ? SingleSpringAlg::kLowCpuTaps : SingleSpringAlg::kFullTaps;
    bool finite = true;
    for (int g = 0; g < nk; ++g) {
        job.kernel[g] = springs[members[g][0]]->kernel(LowCpu);
        job.reversed[g] = springs[members[g][0]]->reversedKernel(LowCpu);
        for (int j = 0; j < ns; ++j) {
            job.win[g][j] = springs[members[g][j]]->chunkWindow(nv);
            job.out[g][j] = springSums[members[g][j]];
            finite &= springs[members[g][j]]->reversedKernel(LowCpu) != nullptr;
        }
    }
    // The per-position form only where every ring the job reads is finite.
    if (!finite)
        for (int g = 0; g < nk; ++g) job.reversed[g] = nullptr;
    kernels->dispersion(job);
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

// expandToHostRate with the stuffed zeros left out. The ring is written exactly
// as there; a frame's sum then takes only the taps that meet a base sample
// (tap q + factor i at frame q of a group), in the same ascending order. Each
// tap left out would have added tap x 0, a zero, to a sum that started at +0 -
// and such a sum is never -0, so adding a zero changes nothing; the taps are
// finite constants, so the product is a zero whatever the sign. This holds once
// every entry the sums read was written under the current factor; until then
// (right after a rate change) the straightforward expansion runs.
void MurmexAlg::expandToHostRateFast(int nBase, int factor, int groupOffset, int count) {
    if (factor != postFactor) {
        postFactor = factor;
        postFrames = 0;
    }
    const int mask = factor == 2 ? 15 : 31;
    if (postFrames <= mask) {
        postFrames += nBase * factor;
        expandToHostRate(nBase, factor, groupOffset, count);
        return;
    }
    const float* taps = factor == 2 ? halfbandTaps : taps160;
    // Frame q of group j takes tap q + factor i with base sample j - i (i < 8):
    // a polyphase sum over the base samples, formed four groups a vector from a
    // straight copy of the base samples (the seven before the sub-block first).
    constexpr int kOlder = 7;
    alignas(16) float histL[kOlder + kSubBlock + 4], histR[kOlder + kSubBlock + 4];
    const int newest = (postIndex + factor - 1) & mask;  // base sample -1
    for (int i = 0; i < kOlder; ++i) {
        histL[kOlder - 1 - i] = postRingL[(newest + factor * i) & mask];
        histR[kOlder - 1 - i] = postRingR[(newest + factor * i) & mask];
    }
    for (int j = 0; j < nBase; ++j) {
        histL[kOlder + j] = wetOutL[j];
        histR[kOlder + j] = wetOutR[j];
    }
    // The rings end as if every entry had gone in: only the last ones stay.
    const int writes = nBase * factor, first = writes > mask + 1 ? writes - (mask + 1) : 0;
    postIndex = (postIndex - first) & mask;
    for (int e = first; e < writes; ++e) {
        postIndex = (postIndex + mask) & mask;
        const bool base = (e & (factor - 1)) == 0;
        const int j = e / factor;
        postRingL[postIndex] = base ? wetOutL[j] : 0.0f;
        postRingR[postIndex] = base ? wetOutR[j] : 0.0f;
    }
    for (int j = nBase; j < nBase + 4; ++j) histL[kOlder + j] = histR[kOlder + j] = 0.0f;  // lanes past the end
    // Frames in place when the sub-block starts on a group, else through a copy.
    alignas(16) float bufL[kSubBlock + 16], bufR[kSubBlock + 16];
    float* framesL = groupOffset == 0 ? hostWetL : bufL;
    float* framesR = groupOffset == 0 ? hostWetR : bufR;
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
            hostWetL[n] = framesL[n + groupOffset];
            hostWetR[n] = framesR[n + groupOffset];
        }
    postFrames = mask + 1;
    // Frames of a group still incomplete at the end: as in expandToHostRate.
    const int previous = (postIndex + factor - 1) & mask;
    const float estimateL = postRingL[previous];
    const float estimateR = postRingR[previous];
    for (int q = 0; q < preFill; ++q) {
        const int n = count - preFill + q;
        if (n < 0) continue;
        float accL = 0.0f, accR = 0.0f;
        for (int k = q; k <= mask; k += factor) {
            const float vL = k == q ? estimateL : postRingL[(postIndex + k - q - 1) & mask];
            const float vR = k == q ? estimateR : postRingR[(postIndex + k - q - 1) & mask];
            accL += taps[k] * vL;
            accR += taps[k] * vR;
        }
        hostWetL[n] = accL;
        hostWetR[n] = accR;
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
    const int mask = factor == 2 ? 15 : 31;
    const float* taps = factor == 2 ? halfbandTaps : taps160;
    const int carried = preFill;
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
    float* rings[2] = {preRingL, preRingR};
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k <= mask; ++k) {
            const int e = head - 1 - k;
            byPhase[c][e & (factor - 1)][e >> shift] = rings[c][(preIndex + k) & mask];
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
    preIndex = (preIndex - first) & mask;
    for (int n = first; n < count; ++n) {
        preIndex = (preIndex + mask) & mask;
        const float vL = value(0, n);
        preRingL[preIndex] = vL;
        preRingR[preIndex] = Mono ? vL : value(1, n);
    }
    preFill = (carried + count) % factor;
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

