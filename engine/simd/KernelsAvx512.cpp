// The AVX-512 level of the vector kernels: the per-position dispersion sums of
// sixteen frames in one 512-bit register; everything else as at the AVX2 level,
// with the 32 registers of this level. This unit alone is built with
// -mavx512f -mavx512vl (never -mfma); the engine calls into it only where the
// processor reports AVX-512.
#include "engine/simd/Kernels.h"
#include "engine/simd/Guard.h"

#include <immintrin.h>

#include <cstdint>
#include <utility>

namespace zyl::simd {

namespace {

// Stores lanes 0..7 of a at low + 8 and lanes 8..15 at low: the two frame
// vectors (or groups) of a register in the order of the output blocks. Masked
// stores touch no memory in the lanes they leave out.
inline void storeSwapped(float* low, __m512 a) {
    _mm512_mask_storeu_ps(low + 8, 0x00ff, a);
    _mm512_mask_storeu_ps(low - 8, 0xff00, a);
}

#include "engine/simd/VectorAvx2.h"

#include "engine/simd/KernelsImpl.h"

// Sixteen frames, lane L: frame vector 1 lane L for L < 8, vector 0 lane L - 8
// for L >= 8; both weigh ring position P with tap P + 8 - L.
template <int NK, int NS>
void dispersionByPosition16(const DispersionJob& job) {
    constexpr int NW = NK * NS * 2;
    __m512 acc[NW];
    ZYL_UNROLL
    for (int w = 0; w < NW; ++w) acc[w] = _mm512_setzero_ps();
    const int n = job.taps;
    const float* rev[NK];
    const float* x[NW];
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g) {
        rev[g] = job.reversed[g] + kReversedPad + n - 9;
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h) x[(g * NS + s) * 2 + h] = job.win[g][s] + h * kRingBOffset;
    }
    for (int P = -8; P <= n + 6; ++P) {
        ZYL_UNROLL
        for (int g = 0; g < NK; ++g) {
            __m512 k = _mm512_loadu_ps(rev[g] - P);
            // One load for all windows of the kernel, not one folded into each multiply.
            __asm__("" : "+v"(k));
            ZYL_UNROLL
            for (int s = 0; s < NS; ++s)
                ZYL_UNROLL
                for (int h = 0; h < 2; ++h) {
                    const int w = (g * NS + s) * 2 + h;
                    acc[w] = _mm512_add_ps(acc[w], _mm512_mul_ps(_mm512_set1_ps(x[w][P]), k));
                }
        }
    }
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g)
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h) {
                const __m512 a = acc[(g * NS + s) * 2 + h];
                float* out = job.out[g][s] + h * 2 * 8;
                storeSwapped(out, a);
            }
}

// The same sums for shapes with few accumulators, which are bound by the
// kernel loads rather than the arithmetic: the kernel vector of each position
// is cut out of two aligned blocks of the reversed kernel (a block serves
// sixteen positions) instead of being loaded across cache lines. Position
// P's vector is reversed[q .. q + 15] with q = taps + 7 - P; q = 0 adds one
// more position, whose taps are all padding zeros.
template <int S>
inline __m512 kernelWindow(__m512 lo, __m512 hi) {
    // The zero-masked form: GCC 12 warns on the plain one.
    return _mm512_castsi512_ps(_mm512_maskz_alignr_epi32(0xffff, _mm512_castps_si512(hi), _mm512_castps_si512(lo), S));
}

template <int NK, int NS>
void dispersionByBlocks16(const DispersionJob& job) {
    constexpr int NW = NK * NS * 2;
    __m512 acc[NW];
    ZYL_UNROLL
    for (int w = 0; w < NW; ++w) acc[w] = _mm512_setzero_ps();
    const int n = job.taps;
    const float* x[NW];
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g)
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h) x[(g * NS + s) * 2 + h] = job.win[g][s] + h * kRingBOffset;
    for (int b = (n + 15) >> 4; b >= 0; --b) {
        __m512 lo[NK], hi[NK];
        ZYL_UNROLL
        for (int g = 0; g < NK; ++g) {
            lo[g] = _mm512_load_ps(job.reversed[g] + 16 * b);
            hi[g] = _mm512_load_ps(job.reversed[g] + 16 * b + 16);
        }
        const float* const* xs = x;
        const int p0 = n + 7 - 16 * b;  // the position of the block's last window
        auto step = [&](auto shift) __attribute__((always_inline)) {
            constexpr int S = decltype(shift)::value;
            ZYL_UNROLL
            for (int g = 0; g < NK; ++g) {
                const __m512 k = kernelWindow<S>(lo[g], hi[g]);
                ZYL_UNROLL
                for (int s = 0; s < NS; ++s)
                    ZYL_UNROLL
                    for (int h = 0; h < 2; ++h) {
                        const int w = (g * NS + s) * 2 + h;
                        acc[w] = _mm512_add_ps(acc[w], _mm512_mul_ps(_mm512_set1_ps(xs[w][p0 - S]), k));
                    }
            }
        };
        [&]<int... S>(std::integer_sequence<int, S...>) {
            (step(std::integral_constant<int, 15 - S>{}), ...);
        }(std::make_integer_sequence<int, 16>{});
    }
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g)
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h) storeSwapped(job.out[g][s] + h * 2 * 8, acc[(g * NS + s) * 2 + h]);
}

void dispersion512(const DispersionJob& job) {
    if (job.reversed[0] == nullptr || job.nv != 2) {
        dispersion<Avx2>(job);
        return;
    }
    bool aligned = true;
    for (int g = 0; g < job.nk; ++g) aligned &= (reinterpret_cast<std::uintptr_t>(job.reversed[g]) & 63) == 0;
    switch (job.nk * 4 + job.ns) {
    case 1 * 4 + 1: aligned ? dispersionByBlocks16<1, 1>(job) : dispersionByPosition16<1, 1>(job); break;
    case 1 * 4 + 2: aligned ? dispersionByBlocks16<1, 2>(job) : dispersionByPosition16<1, 2>(job); break;
    case 2 * 4 + 1: aligned ? dispersionByBlocks16<2, 1>(job) : dispersionByPosition16<2, 1>(job); break;
    case 2 * 4 + 2: dispersionByPosition16<2, 2>(job); break;
    case 3 * 4 + 1: dispersionByPosition16<3, 1>(job); break;
    case 3 * 4 + 2: dispersionByPosition16<3, 2>(job); break;
    default: break;
    }
}

// Two groups a register: lanes 0..7 group g + 1, lanes 8..15 group g, which
// are neighbouring ring entries; the taps of both halves are the same.
template <int NP>
void interpolationPairs(const InterpolationJob& job, int g0) {
    __m512 acc[NP];
    ZYL_UNROLL
    for (int q = 0; q < NP; ++q) acc[q] = _mm512_setzero_ps();
    const float* x = job.ring + (job.first - g0 - 1) * 8;
    for (int k = 0; k < 64; ++k) {
        // The eight taps in both halves (a masked broadcast: GCC 12's plain one warns).
        const __m512 t = _mm512_castpd_ps(_mm512_maskz_broadcast_f64x4(0xff, _mm256_castps_pd(_mm256_loadu_ps(job.taps8 + k * 8))));
        ZYL_UNROLL
        for (int q = 0; q < NP; ++q) acc[q] = _mm512_add_ps(acc[q], _mm512_mul_ps(t, _mm512_loadu_ps(x + (k - 2 * q) * 8)));
    }
    ZYL_UNROLL
    for (int q = 0; q < NP; ++q) {
        float* out = job.out + (g0 + 2 * q) * 8;
        storeSwapped(out, acc[q]);
    }
}

void interpolation512(const InterpolationJob& job) {
    const int pairs = job.groups / 2;
    int g = 0;
    for (; g + 16 <= 2 * pairs; g += 16) interpolationPairs<8>(job, g);
    switch (pairs - g / 2) {
    case 1: interpolationPairs<1>(job, g); break;
    case 2: interpolationPairs<2>(job, g); break;
    case 3: interpolationPairs<3>(job, g); break;
    case 4: interpolationPairs<4>(job, g); break;
    case 5: interpolationPairs<5>(job, g); break;
    case 6: interpolationPairs<6>(job, g); break;
    case 7: interpolationPairs<7>(job, g); break;
    default: break;
    }
    if (job.groups & 1) {
        InterpolationJob last = job;
        last.first = job.first - (job.groups - 1);
        last.groups = 1;
        last.out = job.out + (job.groups - 1) * 8;
        interpolation<Avx2>(last);
    }
}

const Kernels kAvx512{Isa::Avx512, &dispersion512, &polyphase<Avx2>, &interpolation512, &springFinish<Avx2>, &springPrepare<Avx2>, 8};

} // namespace

namespace detail {
const Kernels& avx512Kernels() { return kAvx512; }
}

} // namespace zyl::simd
