#pragma once
// Vector steps that several units of the live processors share: the magnitudes a
// peak meter registers and the meter step of both meters at once.

#include <emmintrin.h>

#include "engine/EngineMath.h"

namespace live {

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

// The two meters' readings as one vector (wet, dry) in double, and back.
inline __m128d metersVector(float wet, float dry) {
    return _mm_setr_pd(static_cast<double>(wet), static_cast<double>(dry));
}

// One meter step of both meters: a reading M and a magnitude m give
// max(m, float(0.99 M)), which is meterStep's value (rounding to float is
// monotone and m is a float), without a branch. m: (wet, dry) as floats.
inline __m128d meterStep2(__m128d peaks, const float* m) {
    const __m128 pair = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(m)));
    return _mm_max_pd(_mm_cvtps_pd(pair), _mm_cvtps_pd(_mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(0.99), peaks))));
}

} // namespace live
