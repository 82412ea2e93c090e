#pragma once
// The vector kernels' plain scalar loops, which every vector level must match bit for bit
// (tests/engine/VectorKernelTest.cpp) and which the benchmark times beside the kernels
// (bench/engine-simd); the random data both feed them; and the levels this processor runs.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/simd/Kernels.h"

namespace kernel_reference {

// Values in (-1, 1) over eight octaves; `special` mixes in zeros of both signs,
// subnormals and the guard's residue.
struct KernelData {
    explicit KernelData(std::uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    float value(bool special) {
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        if (special) {
            switch (rng() % 16) {
            case 0: return 0.f;
            case 1: return -0.f;
            case 2: return 1e-40f;
            case 3: return -3e-39f;
            case 4: return 4.581370412382873e-26f;
            default: break;
            }
        }
        return u(rng) * std::ldexp(1.f, -int(rng() % 8));
    }
    void fill(std::vector<float>& v, bool special) {
        for (float& x : v) x = value(special);
    }
};

// One dispersion sum: one accumulator from +0, ascending taps.
inline float plainSum(const float* x, const float* k, int n) {
    float s = 0.f;
    for (int j = 0; j < n; ++j) s += x[j] * k[j];
    return s;
}

// One dispersion call's buffers and job: nk kernels of up to 448 taps with ns springs
// each and nv frame vectors, kernels and rings filled from `d`. The caller places the
// windows (job.win) in the rings.
struct DispersionCase {
    DispersionCase(KernelData& d, bool special, int nk, int ns, int nv, int taps, std::size_t ringFloats)
        : kern(3 * 448), rings(ringFloats), out(3 * 2 * 2 * 2 * 8, 99.f),
          reversed(3 * (448 + 2 * zyl::simd::kReversedPad), 0.f) {
        d.fill(kern, special);
        d.fill(rings, special);
        job.nk = nk; job.ns = ns; job.nv = nv; job.taps = taps;
        for (int g = 0; g < nk; ++g) {
            job.kernel[g] = kern.data() + g * 448;
            for (int s = 0; s < ns; ++s) job.out[g][s] = out.data() + (g * ns + s) * 2 * nv * 8;
        }
    }
    DispersionCase(const DispersionCase&) = delete;
    DispersionCase& operator=(const DispersionCase&) = delete;

    // The per-position form (finite rings only): each kernel backwards between
    // kReversedPad zeros.
    void byPosition() {
        constexpr int pad = zyl::simd::kReversedPad;
        for (int g = 0; g < job.nk; ++g) {
            float* r = reversed.data() + g * (448 + 2 * pad);
            for (int j = 0; j < job.taps; ++j) r[pad + job.taps - 1 - j] = job.kernel[g][j];
            job.reversed[g] = r;
        }
    }
    // Output lane l of frame vector v, half h, spring s of kernel g.
    float output(int g, int s, int h, int v, int l) const {
        return out[(((g * job.ns + s) * 2 + h) * job.nv + v) * 8 + l];
    }

    std::vector<float> kern, rings, out, reversed;
    zyl::simd::DispersionJob job{};
};

// Lane `frame` (8v + l) of channel c of a polyphase job.
inline float polyphaseSum(const zyl::simd::PolyphaseJob& job, int c, int frame) {
    float s = 0.f;
    for (int k = 0; k < job.count; ++k)
        s += job.taps[k] * job.phase[c][job.factor - 1 - k % job.factor][frame - k / job.factor];
    return s;
}

// Lane l of group g of an interpolation job.
inline float interpolationSum(const zyl::simd::InterpolationJob& job, int g, int l) {
    float s = 0.f;
    for (int k = 0; k < 64; ++k) s += job.taps8[k * 8 + l] * job.ring[(job.first - g + k) * 8 + l];
    return s;
}

// SSE2, then AVX2 and AVX-512 where this processor has them.
inline std::vector<zyl::simd::Isa> machineLevels() {
    using zyl::simd::Isa;
    std::vector<Isa> v{Isa::Sse2};
    if (zyl::simd::isaSupported(Isa::Avx2)) v.push_back(Isa::Avx2);
    if (zyl::simd::isaSupported(Isa::Avx512)) v.push_back(Isa::Avx512);
    return v;
}

}  // namespace kernel_reference
