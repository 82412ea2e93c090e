// The AVX2 level of the vector kernels. This unit alone is built with -mavx2
// (never -mfma); the engine calls into it only where the processor reports AVX2.
#include "engine/simd/Kernels.h"

#include <immintrin.h>

namespace zyl::simd {

namespace {

struct Avx2 {
    using T = __m256;
    static constexpr int kWidth = 8;
    static T zero() { return _mm256_setzero_ps(); }
    static T load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, T v) { _mm256_storeu_ps(p, v); }
    static T broadcast(const float* p) { return _mm256_broadcast_ss(p); }
    static T add(T a, T b) { return _mm256_add_ps(a, b); }
    static T mul(T a, T b) { return _mm256_mul_ps(a, b); }
};

#include "engine/simd/KernelsImpl.h"

const Kernels kAvx2{Isa::Avx2, &dispersion<Avx2>, &polyphase<Avx2>, &interpolation<Avx2>};

} // namespace

namespace detail {
const Kernels& avx2Kernels() { return kAvx2; }
}

} // namespace zyl::simd
