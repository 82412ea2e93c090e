// Live processors: conditioning (smoothing, feed gate, high-pass, presence, trim)
// of a batch of base samples.
#include "engine/MurmexAlg.h"

#include <bit>
#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/live/LiveSteps.h"

using namespace live;

namespace {

// The gated input.
constexpr float kSilence[MurmexAlg::kBatch] = {};

// A block's smoothing coefficient and conditioning settings as vectors: the four
// smoothing targets (dry, wet, spread, pan) one a lane, the others in every lane.
struct ConditioningVectors {
    __m128 targets, k, hpf, b0, b1, b2, a1, a2, trim, presenceGain, gain;
};

template <class Smoothing, class Conditioning>
ConditioningVectors conditioningVectors(const Smoothing& s, const Conditioning& c, float k) {
    const float trim = c.trimLevel, pGain = c.presenceGain;
    return {_mm_setr_ps(s.dryTarget, s.wetTarget, s.spreadTarget, s.panTarget),
            _mm_set1_ps(k),
            _mm_set1_ps(c.hpfCoef),
            _mm_set1_ps(c.b0),
            _mm_set1_ps(c.b1),
            _mm_set1_ps(c.b2),
            _mm_set1_ps(c.a1),
            _mm_set1_ps(c.a2),
            _mm_set1_ps(trim),
            _mm_set1_ps(pGain),
            _mm_set1_ps(trim * pGain)};
}

} // namespace

// inputStage for a whole batch at once, as long as every value stays in the
// guard's identity range (where the guard and the non-finite checks change
// nothing): no test per sample, only a record of whether some value left it.
// If one did, nothing is kept and the caller runs the batch sample by sample.
// Lanes as in fastInputStage, except at mono: there every lane runs the left
// channel, and the right filter memories are set at the end to what following
// the left ones gives.
template <bool Mono>
bool MurmexAlg::fastInputBatch(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR) {
    const bool gated = conditioning.feedGate != 0;
    const ConditioningVectors cv = conditioningVectors(smoothing, conditioning, k);
    const __m128 targets = cv.targets, kv = cv.k, hc = cv.hpf, c0 = cv.b0, c1 = cv.b1, c2 = cv.b2, d1 = cv.a1, d2 = cv.a2;
    const __m128 trimV = cv.trim, pGainV = cv.presenceGain, gV = cv.gain;
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 low = _mm_set1_ps(zyl::simd::kGuardIdentityAbove);
    __m128 g = _mm_setr_ps(smoothing.dryGain, smoothing.wetGain, smoothing.spread, smoothing.pan);
    auto lanes = [](float l, float r) { return Mono ? _mm_set1_ps(l) : _mm_setr_ps(l, r, 0.0f, 0.0f); };
    __m128 hp = lanes(conditioning.hpfStateL, conditioning.hpfStateR);
    __m128 x1 = lanes(conditioning.presenceStateL[0], conditioning.presenceStateR[0]);
    __m128 x2 = lanes(conditioning.presenceStateL[1], conditioning.presenceStateR[1]);
    __m128 y1 = lanes(conditioning.presenceStateL[2], conditioning.presenceStateR[2]);
    __m128 y2 = lanes(conditioning.presenceStateL[3], conditioning.presenceStateR[3]);
    // small: some value at or below 2^-35 or NaN; large: the largest magnitude
    // (an infinity shows there).
    __m128 small = _mm_setzero_ps(), large = _mm_setzero_ps();
    alignas(16) float gains[kBatch][4];
    alignas(16) float pairs[kBatch][2];
    // The last batch's meters step along: their chain overlaps the filters'.
    const int meterSteps = meters.pendingMeterCount < n ? meters.pendingMeterCount : n;
    __m128d peaks = metersVector(meters.wetMeter, meters.dryMeter);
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
        if constexpr (withMeter.value) peaks = meterStep2(peaks, meters.pendingMagnitudes[j]);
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
    meters.wetMeter = static_cast<float>(p[0]);
    meters.dryMeter = static_cast<float>(p[1]);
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
    smoothing.dryGain = a[0][0];
    smoothing.wetGain = a[0][1];
    smoothing.spread = a[0][2];
    smoothing.pan = a[0][3];
    _mm_store_ps(a[0], hp);
    _mm_store_ps(a[1], x1);
    _mm_store_ps(a[2], x2);
    _mm_store_ps(a[3], y1);
    _mm_store_ps(a[4], y2);
    conditioning.hpfStateL = a[0][0];
    conditioning.presenceStateL[0] = a[1][0];
    conditioning.presenceStateL[1] = a[2][0];
    conditioning.presenceStateL[2] = a[3][0];
    conditioning.presenceStateL[3] = a[4][0];
    if constexpr (Mono) {
        conditioning.hpfStateR = a[0][0];
        // One sample moves the right memories on by one place, two replace them.
        if (n >= 2) {
            conditioning.presenceStateR[1] = a[2][0];
            conditioning.presenceStateR[3] = a[4][0];
        } else {
            conditioning.presenceStateR[1] = conditioning.presenceStateR[0];
            conditioning.presenceStateR[3] = conditioning.presenceStateR[2];
        }
        conditioning.presenceStateR[0] = a[1][0];
        conditioning.presenceStateR[2] = a[3][0];
    } else {
        conditioning.hpfStateR = a[0][1];
        conditioning.presenceStateR[0] = a[1][1];
        conditioning.presenceStateR[1] = a[2][1];
        conditioning.presenceStateR[2] = a[3][1];
        conditioning.presenceStateR[3] = a[4][1];
    }
    return true;
}

// inputStage on vectors: the four gains in one, the two channels' filters in
// the low two lanes of others, each lane the same operations in the same order,
// guarded as there. A sample where some value is not finite runs through
// inputStage itself instead, for its rules.
template <bool Mono>
void MurmexAlg::fastInputStage(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR) {
    const bool gated = conditioning.feedGate != 0;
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
    bool constant = conditioning.inputAtRest && constantInput();
    const bool rested = constant;
    conditioning.inputAtRest = false;
    if (!rested) {
        if (n >= 1 && fastInputBatch<Mono>(n, k, s, t, w, dry, vL, vR)) return;
        constant = constantInput();
    }
    stepPendingMeters(0);
    const ConditioningVectors cv = conditioningVectors(smoothing, conditioning, k);
    const __m128 targets = cv.targets, kv = cv.k, hc = cv.hpf, c0 = cv.b0, c1 = cv.b1, c2 = cv.b2, d1 = cv.a1, d2 = cv.a2;
    const __m128 trimV = cv.trim, pGainV = cv.presenceGain, gV = cv.gain;
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 high = _mm_set1_ps(kLargestFinite);
    auto finite = [&](__m128 v) { return _mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(v, absMask), high)); };
    const int lanes = Mono ? 1 : 3;  // lanes of the filters that must pass
    __m128 gains, hp, x1, x2, y1, y2;
    auto load = [&] {
        gains = _mm_setr_ps(smoothing.dryGain, smoothing.wetGain, smoothing.spread, smoothing.pan);
        hp = _mm_setr_ps(conditioning.hpfStateL, conditioning.hpfStateR, 0.0f, 0.0f);
        x1 = _mm_setr_ps(conditioning.presenceStateL[0], conditioning.presenceStateR[0], 0.0f, 0.0f);
        x2 = _mm_setr_ps(conditioning.presenceStateL[1], conditioning.presenceStateR[1], 0.0f, 0.0f);
        y1 = _mm_setr_ps(conditioning.presenceStateL[2], conditioning.presenceStateR[2], 0.0f, 0.0f);
        y2 = _mm_setr_ps(conditioning.presenceStateL[3], conditioning.presenceStateR[3], 0.0f, 0.0f);
    };
    auto store = [&] {
        alignas(16) float a[4];
        _mm_store_ps(a, gains);
        smoothing.dryGain = a[0];
        smoothing.wetGain = a[1];
        smoothing.spread = a[2];
        smoothing.pan = a[3];
        const __m128* v[5] = {&hp, &x1, &x2, &y1, &y2};
        float* l[5] = {&conditioning.hpfStateL, conditioning.presenceStateL + 0, conditioning.presenceStateL + 1, conditioning.presenceStateL + 2, conditioning.presenceStateL + 3};
        float* r[5] = {&conditioning.hpfStateR, conditioning.presenceStateR + 0, conditioning.presenceStateR + 1, conditioning.presenceStateR + 2, conditioning.presenceStateR + 3};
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
                conditioning.inputAtRest = true;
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

template void MurmexAlg::fastInputStage<false>(int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::fastInputStage<true>(int, float, float*, float*, float*, float*, float*, float*);
