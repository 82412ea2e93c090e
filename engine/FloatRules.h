#pragma once
// The engine's results are fixed to the bit, and the straightforward and the live
// processors agree bit for bit, only while every product and every sum is rounded
// on its own, in the order written. Every engine unit includes this check.
//
// The fast-math family (reassociation, reciprocals, finite-only arithmetic) is visible
// to the preprocessor on both compilers and stops the build here. Contraction into
// fused multiply-adds is not: neither g++ nor clang tells the preprocessor its
// -ffp-contract mode. It can only arise where the unit's target has FMA instructions,
// so such a target stops the build too, unless the unit is the one that must have
// them (the AVX-512 kernels: AVX-512F brings FMA) and states -ffp-contract=off in
// its own options beside ZYL_FMA_TARGET_WITHOUT_CONTRACTION.

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || (defined(__GCC_IEC_559) && __GCC_IEC_559 == 0)
#error "the engine is built with fast-math options; its results rest on IEEE arithmetic as written"
#endif

#if (defined(__FMA__) || defined(__FP_FAST_FMAF)) && !defined(ZYL_FMA_TARGET_WITHOUT_CONTRACTION)
#error "an engine unit is built for a target with FMA instructions; products and sums could be contracted"
#endif

// The largest finite float: a magnitude above it is infinite or not a number.
inline constexpr float kLargestFinite = 3.4028234663852886e38f;
// Every bit of a float but its sign: a float and-ed with it is its magnitude.
inline constexpr int kMagnitudeBits = 0x7fffffff;
