#pragma once
// The denormal guard v -> float(float(v + 1e-18) - 1e-18), both additions in
// double precision. For |v| > 2^-35 the two roundings give v back exactly (an
// exhaustive pass over all 2^32 floats shows it; 2^-35 itself is the largest
// magnitude that moves), so the fast form skips the double round trip there and
// keeps it for small values, zeros, NaN and infinities alike.

namespace zyl::simd {

inline float guardExact(float v) {
    return static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(v) + 1e-18)) - 1e-18);
}

inline constexpr float kGuardIdentityAbove = 0x1p-35f;

inline float guard(float v) {
    // A NaN fails the comparison and takes the exact path, like every small value.
    if (__builtin_expect(__builtin_fabsf(v) > kGuardIdentityAbove, 1)) return v;
    return guardExact(v);
}

} // namespace zyl::simd

#include <emmintrin.h>

#include "engine/FloatRules.h"

namespace zyl::simd {

// guardExact on four lanes.
inline __m128 guardExact4(__m128 v) {
    const __m128d tiny = _mm_set1_pd(1e-18);
    __m128d lo = _mm_add_pd(_mm_cvtps_pd(v), tiny);
    __m128d hi = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), tiny);
    const __m128 up = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    lo = _mm_sub_pd(_mm_cvtps_pd(up), tiny);
    hi = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(up, up)), tiny);
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

// The guard on four lanes: each lane gets exactly what guard() gives it.
inline __m128 guard4(__m128 v) {
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits)));
    if (__builtin_expect(_mm_movemask_ps(_mm_cmpgt_ps(magnitude, _mm_set1_ps(kGuardIdentityAbove))) == 0xf, 1))
        return v;
    return guardExact4(v);
}

} // namespace zyl::simd
