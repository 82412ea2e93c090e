#pragma once
// Random numbers and fixed-point conversions offered beside the engine; the engine's
// processing uses none of them. Every input has a defined result: conversions of
// values out of range wrap (fi16) or saturate (fi32), NaN gives 0. [any thread]

#include <cstdint>

using fi16 = std::int16_t;  // 12 fraction bits: 1.0 is 4096
using fi32 = std::int32_t;  // 24 fraction bits: 1.0 is 16777216

// lo + rand() x ((hi - lo) x 2^-31) in single precision: from lo up to hi. Uses the
// standard library's rand, so it shares its state and is not thread-safe.
float RandomFloat(float lo, float hi);

// x x 4096 truncated towards zero, low 16 bits sign-extended: values outside -8..8
// wrap. Infinities give 0, the limit of the wrap (every float of magnitude 2^28 or
// more has zeros in its low 16 bits at this scale); NaN gives 0.
fi16 floatToFi16(float x);
float fi16ToFloat(fi16 v);  // v x 2^-12
// x x 2^24 truncated towards zero, saturated to the 32-bit range; NaN gives 0.
fi32 floatToFi32(float x);
float fi32ToFloat(fi32 v);  // v x 5.9604641222676946e-08, the largest float below 2^-24

// The product shifted right arithmetically by the fraction bits; the low bits returned.
fi16 fi16mul(fi16 a, fi16 b);
fi32 fi32mul(fi32 a, fi32 b);
// The sum, wrapped like the products: the low 16 or 32 bits of a + b.
fi16 fi16add(fi16 a, fi16 b);
fi32 fi32add(fi32 a, fi32 b);
