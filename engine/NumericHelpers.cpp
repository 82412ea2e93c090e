/*
 * Converts floats to and from two fixed-point widths and does arithmetic on them in a wider or
 * unsigned type before narrowing, so oversized results wrap, except in floatToFi32, which clamps.
 */
#include "engine/NumericHelpers.h"

#include <cmath>
#include <cstdlib>

float RandomFloat(float lo, float hi) {
    const float scale = (hi - lo) * 4.656612873077393e-10f;  // 2^-31
    return lo + static_cast<float>(std::rand()) * scale;
}

fi16 floatToFi16(float x) {
    const float scaled = x * 4096.0f;
    // Tests the scaled value because a large finite x can overflow to infinity in the
    // multiplication.
    if (!std::isfinite(scaled)) return 0;
    // Exact: the whole part modulo 2^16 keeps the low 16 bits, whatever the magnitude.
    const double low = std::fmod(std::trunc(static_cast<double>(scaled)), 65536.0);
    // 9.0 scales to 36864, which becomes -28672 here and reads back as -7.0.
    return static_cast<fi16>(static_cast<std::int32_t>(low));  // wraps (C++20)
}

float fi16ToFloat(fi16 v) { return static_cast<float>(v) * 2.44140625e-4f; }

fi32 floatToFi32(float x) {
    const float scaled = x * 16777216.0f;
    if (std::isnan(scaled)) return 0;
    // Compares with 2^31 since INT32_MAX has no exact float; x = 128.0 lands here, and casting it
    // would be undefined.
    if (scaled >= 2147483648.0f) return INT32_MAX;
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return static_cast<fi32>(scaled);
}

float fi32ToFloat(fi32 v) { return static_cast<float>(v) * 5.9604641222676946e-08f; }

fi16 fi16mul(fi16 a, fi16 b) {
    const std::int32_t product = static_cast<std::int32_t>(a) * static_cast<std::int32_t>(b);
    // Rounds down, not towards zero: raw -1 times 1 gives -1.
    return static_cast<fi16>(product >> 12);
}

fi32 fi32mul(fi32 a, fi32 b) {
    const std::int64_t product = static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b);
    return static_cast<fi32>(product >> 24);
}

fi16 fi16add(fi16 a, fi16 b) { return static_cast<fi16>(static_cast<std::int32_t>(a) + b); }

fi32 fi32add(fi32 a, fi32 b) {
    // Unsigned because signed overflow would be undefined.
    return static_cast<fi32>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
