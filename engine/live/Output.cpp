// Live processors: image and output of a sub-block, at the base rate and at the host rate.
#include "engine/MurmexAlg.h"

#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/live/LiveSteps.h"

using namespace live;

namespace {

// The image without its wet gain for four base samples, each lane the
// operations of wetSample in their order: the stereo image, then pan or balance (both sides of the centre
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

// The whole image of four base samples: wetFour, then the wet gain.
inline void imageFour(const float* yL, const float* yR, const float* s, const float* t, const float* w, bool panLaw,
                      __m128& L, __m128& R) {
    wetFour(_mm_loadu_ps(yL), _mm_loadu_ps(yR), _mm_loadu_ps(s), _mm_loadu_ps(t), panLaw, L, R);
    const __m128 wv = _mm_loadu_ps(w);
    L = _mm_mul_ps(L, wv);
    R = _mm_mul_ps(R, wv);
}

} // namespace

// At the host rate itself: the wet stage and the output of each frame, four
// frames a vector, each lane the operations of wetSample and outputFrame in
// their order. The meters' magnitudes are queued; their recursion runs in the
// next batch's input stage or at the end of the call. The dry gain is the one
// the sub-block's last base sample left, as in writeOutput.
void MurmexAlg::fastOutput(const float* inL, const float* inR, float* outL, float* outR, int n, const float* yL,
                           const float* yR, const float* s, const float* t, const float* w, bool oneOutput) {
    const bool panLaw = panBal == 0;
    const float dry = smoothing.dryGain;
    const __m128 dryV = _mm_set1_ps(dry);
    const __m128 half = _mm_set1_ps(0.5f);
    float(*queued)[2] = meters.pendingMagnitudes + meters.pendingMeterCount;
    meters.pendingMeterCount += n;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 L, R;
        imageFour(yL + i, yR + i, s + i, t + i, w + i, panLaw, L, R);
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
        imageFour(yL + i, yR + i, s + i, t + i, w + i, panLaw, L, R);
        // Wet meter, store.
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
    const float dry = smoothing.dryGain;
    const __m128 dryV = _mm_set1_ps(dry);
    int n = 0;
    for (; n + 4 <= count; n += 4) {
        const __m128 dL = _mm_mul_ps(dryV, _mm_loadu_ps(inL + n));
        const __m128 dR = _mm_mul_ps(dryV, _mm_loadu_ps(inR + n));
        _mm_store_ps(dryMag + n, _mm_max_ps(meterMagnitude(dL), meterMagnitude(dR)));
        _mm_storeu_ps(outL + n, _mm_add_ps(dL, _mm_load_ps(rates.hostWetL + n)));
        _mm_storeu_ps(outR + n, _mm_add_ps(dR, _mm_load_ps(rates.hostWetR + n)));
    }
    for (; n < count; ++n) {
        const float dL = dry * inL[n];
        const float dR = dry * inR[n];
        dryMag[n] = meterMagnitude(dL, dR);
        outL[n] = dL + rates.hostWetL[n];
        outR[n] = dR + rates.hostWetR[n];
    }
    auto meter = [](double previous, float m) {
        const double decayed = static_cast<double>(static_cast<float>(0.99 * previous));
        const double v = static_cast<double>(m);
        return v > decayed ? v : decayed;
    };
    double wet = meters.wetMeter, dryPeak = meters.dryMeter;
    int k = 0;
    for (; k < nBase && k < count; ++k) {
        wet = meter(wet, wetMag[k]);
        dryPeak = meter(dryPeak, dryMag[k]);
    }
    for (; k < nBase; ++k) wet = meter(wet, wetMag[k]);
    for (; k < count; ++k) dryPeak = meter(dryPeak, dryMag[k]);
    meters.wetMeter = static_cast<float>(wet);
    meters.dryMeter = static_cast<float>(dryPeak);
}
