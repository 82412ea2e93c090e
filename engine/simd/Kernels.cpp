/*
 * Instantiates the vector kernels for SSE2 and picks the kernel table for a requested
 * instruction-set level. The operations in Sse2 are the template argument for every kernel in
 * kSse2, while the wider levels come from their own accessors. A process-wide preference, seeded
 * from the processor and the environment, is kept apart from the lookup: changing it does not
 * alter a table reference already obtained.
 */
#include "engine/simd/Kernels.h"
#include "engine/simd/Guard.h"

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>

namespace zyl::simd {

namespace detail {
const Kernels& avx2Kernels();    // KernelsAvx2.cpp
const Kernels& avx512Kernels();  // KernelsAvx512.cpp
}

namespace {

struct Sse2 {
    using T = __m128;
    static constexpr int kWidth = 4;
    static T zero() { return _mm_setzero_ps(); }
    static T load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, T v) { _mm_storeu_ps(p, v); }
    static T broadcast(const float* p) { return _mm_set1_ps(*p); }
    static T add(T a, T b) { return _mm_add_ps(a, b); }
    static T mul(T a, T b) { return _mm_mul_ps(a, b); }
    static T sub(T a, T b) { return _mm_sub_ps(a, b); }
    // Selector 0x1b picks lanes 3, 2, 1, 0, so (a, b, c, d) becomes (d, c, b, a).
    static T reverse(T v) { return _mm_shuffle_ps(v, v, 0x1b); }
    static void transpose(T* r) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }
    // The denormal guard's exact form on every lane (identity above 2^-35).
    static T guard(T v) { return guardExact4(v); }
    static T set1(float x) { return _mm_set1_ps(x); }
    static T min(T a, T b) { return _mm_min_ps(a, b); }
    static T abs(T v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits))); }
    // The negated comparison is also true for unordered operands, so NaN is flagged along with
    // both infinities; a plain greater-than would miss NaN.
    static T notFinite(T v) { return _mm_cmpnle_ps(abs(v), _mm_set1_ps(kLargestFinite)); }
    static T lessOrEqual(T a, T b) { return _mm_cmple_ps(a, b); }
    static T either(T a, T b) { return _mm_or_ps(a, b); }
    static bool any(T m) { return _mm_movemask_ps(m) != 0; }
};

#include "engine/simd/KernelsImpl.h"

const Kernels kSse2{Isa::Sse2, &dispersion<Sse2>, &polyphase<Sse2>, &interpolation<Sse2>, &springFinish<Sse2>, &springPrepare<Sse2>, 4};

// An unknown or unsupported ZYL_SIMD value leaves the detected level in place.
Isa initialPreference() {
    Isa isa = detectIsa();
    if (const char* env = std::getenv("ZYL_SIMD")) {
        if (std::strcmp(env, "sse2") == 0) isa = Isa::Sse2;
        else if (std::strcmp(env, "avx2") == 0 && isaSupported(Isa::Avx2)) isa = Isa::Avx2;
        else if (std::strcmp(env, "avx512") == 0 && isaSupported(Isa::Avx512)) isa = Isa::Avx512;
    }
    return isa;
}

// The environment is read once, on the first call; later changes to it have no effect.
Isa& preference() {
    static Isa isa = initialPreference();
    return isa;
}

} // namespace

// An unsupported level drops straight to SSE2: Avx512 requested where only AVX2 runs gives kSse2,
// not the AVX2 table.
const Kernels& kernelsFor(Isa isa) {
    if (isa == Isa::Avx512 && isaSupported(Isa::Avx512)) return detail::avx512Kernels();
    if (isa == Isa::Avx2 && isaSupported(Isa::Avx2)) return detail::avx2Kernels();
    return kSse2;
}

Isa preferredIsa() { return preference(); }

void preferIsa(Isa isa) { preference() = isaSupported(isa) ? isa : Isa::Sse2; }

} // namespace zyl::simd
