// Every vector level's kernels against the plain scalar loops, bit for bit,
// on seeded random data with zeros of both signs, subnormals and the guard's
// residue among the values; and the fast guard against its written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/simd/Guard.h"
#include "engine/simd/Kernels.h"
#include "tests/support/KernelReference.h"
#include "tests/support/Seed.h"

using namespace zyl::simd;
using kernel_reference::KernelData;

namespace {

// Compares raw bit patterns, so 0.0 and -0.0 count as different although == calls them equal. Two
// NaNs match whatever their payload; a NaN against a number falls through to the bit compare and
// fails.
bool sameBits(float a, float b) {
    if (a != a && b != b) return true;  // any NaN against any NaN
    std::uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

void report(const char* what, Isa isa, bool ok) { EXPECT_TRUE(ok) << what << " at " << isaName(isa); }

// byPosition: the per-position form, with reversed kernels (finite data only).
void checkDispersion(Isa isa, KernelData& d, bool byPosition) {
    const Kernels& kr = kernelsFor(isa);
    for (int trial = 0; trial < 200; ++trial) {
        // Trials 0, 3, 6 and so on ask for special values. Since the tap count follows the parity
        // of the trial, both lengths meet them: trial 0 with 256 taps, trial 3 with 448.
        const bool special = trial % 3 == 0;
        const int nk = 1 + int(d.rng() % 3), ns = 1 + int(d.rng() % 2), nv = 1 + int(d.rng() % 2);
        const int taps = (trial & 1) ? 448 : 256;
        kernel_reference::DispersionCase c(d, special, nk, ns, nv, taps, 6 * 2048 + 64);
        DispersionJob& job = c.job;
        // Windows lie 2048 floats apart and the stride counts two s per g even when ns is 1. For g
        // = 2, s = 1 the base is 16 + 5 * 2048 = 10256, and the random 0 to 499 on top varies the
        // alignment.
        for (int g = 0; g < nk; ++g)
            for (int s = 0; s < ns; ++s)
                job.win[g][s] = c.rings.data() + 16 + (g * 2 + s) * 2048 + int(d.rng() % 500);  // 16 floats of room below
        // job refers into c, so the window pointers must be set before this point, and the kernel
        // call below sees the same object.
        if (byPosition) c.byPosition();
        kr.dispersion(job);
        bool ok = true;
        for (int g = 0; g < nk; ++g)
            for (int s = 0; s < ns; ++s)
                for (int h = 0; h < 2; ++h)
                    for (int v = 0; v < nv; ++v)
                        for (int l = 0; l < 8; ++l) {
                            // Vector v starts 8 * v floats below the window and lane l moves up
                            // again: v = 1, l = 3 begins 5 below. With nv at most 2 the lowest
                            // start is 8 below, inside the 16 floats of room.
                            const float* x = job.win[g][s] + h * kRingBOffset - 8 * v + l;
                            const float want = kernel_reference::plainSum(x, job.kernel[g], taps);
                            ok &= sameBits(want, c.output(g, s, h, v, l));
                        }
        report(byPosition ? "dispersion by position" : "dispersion", isa, ok);
    }
}

void checkPolyphase(Isa isa, KernelData& d) {
    const Kernels& kr = kernelsFor(isa);
    for (int trial = 0; trial < 200; ++trial) {
        const bool special = trial % 3 == 0;
        const int factor = (trial & 1) ? 4 : 2;
        // Trial 0 runs factor 2 with 16 taps, trial 1 factor 4 with 32, trial 3 factor 4 with 256.
        const int count = factor == 4 ? ((trial & 2) ? 256 : 32) : 16;
        const int nc = 1 + int(d.rng() % 2), nv = 1 + int(d.rng() % 8);
        // The output is sized for the largest job, 2 * 8 vectors of 8 lanes, and starts at 99, so
        // a lane the kernel fails to write shows up as a mismatch.
        std::vector<float> taps(count), buf(2 * 4 * 200), out(2 * 8 * 8, 99.f);
        d.fill(taps, special);
        d.fill(buf, special);
        PolyphaseJob job{};
        job.taps = taps.data(); job.factor = factor; job.count = count; job.nc = nc; job.nv = nv; job.out = out.data();
        // Each phase has its own 200 floats and starts 70 to 77 into them, which leaves values on
        // both sides of the pointer.
        for (int c = 0; c < nc; ++c)
            for (int r = 0; r < factor; ++r) job.phase[c][r] = buf.data() + (c * 4 + r) * 200 + 70 + int(d.rng() % 8);
        kr.polyphase(job);
        bool ok = true;
        // Output is packed by the job's own nv, not by the maximum of 8: with nv = 3, channel 1,
        // vector 2 starts at float (3 + 2) * 8 = 40.
        for (int c = 0; c < nc; ++c)
            for (int v = 0; v < nv; ++v)
                for (int l = 0; l < 8; ++l)
                    ok &= sameBits(kernel_reference::polyphaseSum(job, c, 8 * v + l), out[(c * nv + v) * 8 + l]);
        report("polyphase", isa, ok);
    }
}

void checkInterpolation(Isa isa, KernelData& d) {
    const Kernels& kr = kernelsFor(isa);
    for (int trial = 0; trial < 200; ++trial) {
        const bool special = trial % 3 == 0;
        std::vector<float> pairs(2 * 256), taps(256), ring(256 * 8), taps8(64 * 8), out(65 * 8, 99.f);
        d.fill(pairs, special);
        d.fill(taps, special);
        // Lanes 0 to 3 of row m repeat the first value of pair m and lanes 4 to 7 the second, so
        // the ring is never filled with eight unrelated values.
        for (int m = 0; m < 256; ++m)
            for (int l = 0; l < 8; ++l) ring[m * 8 + l] = pairs[2 * m + l / 4];
        // Both halves of a row hold the same four taps: row 2, lane 5 is taps[4 * 2 + 1] =
        // taps[9].
        for (int k = 0; k < 64; ++k)
            for (int l = 0; l < 8; ++l) taps8[k * 8 + l] = taps[4 * k + l % 4];
        InterpolationJob job{};
        job.ring = ring.data(); job.taps8 = taps8.data();
        job.groups = 1 + int(d.rng() % 65);
        // first is never below groups - 1; 65 groups give 64 to 163, within the ring's 256 rows.
        job.first = job.groups - 1 + int(d.rng() % 100);
        job.out = out.data();
        kr.interpolation(job);
        bool ok = true;
        for (int g = 0; g < job.groups; ++g)
            for (int l = 0; l < 8; ++l) ok &= sameBits(kernel_reference::interpolationSum(job, g, l), out[g * 8 + l]);
        report("interpolation", isa, ok);
    }
}

void checkGuard(KernelData& d) {
    // The identity region starts right above 2^-35 for both signs; check the
    // neighbourhood bit pattern by bit pattern and a random sample elsewhere.
    std::uint32_t bad = 0;
    for (std::uint32_t sign = 0; sign < 2; ++sign) {
        std::uint32_t lo, hi;
        float a = 0x1p-37f, b = 0x1p-33f;
        std::memcpy(&lo, &a, 4);
        std::memcpy(&hi, &b, 4);
        // Positive floats sort like their bit patterns, so counting the integer up visits every
        // float from 2^-37 to 2^-33, both ends included. Mismatches are only counted, to give one
        // failure instead of millions.
        for (std::uint32_t u = lo; u <= hi; ++u) {
            const std::uint32_t bits = u | (sign << 31);
            float v;
            std::memcpy(&v, &bits, 4);
            bad += !sameBits(guard(v), guardExact(v));
        }
    }
    // About four million raw patterns, so infinities and NaNs can turn up as well; sameBits
    // accepts any NaN for a NaN.
    for (int i = 0; i < 1 << 22; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(d.rng());
        float v;
        std::memcpy(&v, &bits, 4);
        bad += !sameBits(guard(v), guardExact(v));
    }
    EXPECT_EQ(bad, 0u);
}

} // namespace

TEST(VectorKernels, GuardFastFormIsTheWrittenForm) {
    KernelData d(testSeed());
    checkGuard(d);
}

TEST(VectorKernels, EveryLevelGivesThePlainLoopsBits) {
    KernelData d(testSeed());
    // The generator runs on through all checks and levels, so the data a level sees depends on the
    // checks run before it.
    for (Isa isa : kernel_reference::machineLevels()) {
        checkDispersion(isa, d, false);
        checkDispersion(isa, d, true);
        checkPolyphase(isa, d);
        checkInterpolation(isa, d);
    }
}

