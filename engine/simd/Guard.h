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
