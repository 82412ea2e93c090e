// FIR tables and the four rate changers.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"
#include "engine/FirTables.h"

namespace {

// With start p and step 4 this sums the taps one phase of a four-phase filter uses; the defaults
// sum the whole table.
template <std::size_t N>
double sum(const std::array<double, N>& t, std::size_t start = 0, std::size_t step = 1) {
    double s = 0;
    for (std::size_t i = start; i < N; i += step) s += t[i];
    return s;
}

// Magnitude response of a table at f cycles per sample.
template <std::size_t N>
double response(const std::array<double, N>& t, double f) {
    // Evaluates the Fourier sum directly at one frequency, which is slow but needs no transform
    // length and so allows any f.
    double re = 0, im = 0;
    for (std::size_t i = 0; i < N; ++i) {
        re += t[i] * std::cos(2 * M_PI * f * i);
        im -= t[i] * std::sin(2 * M_PI * f * i);
    }
    return std::hypot(re, im);
}

// First frequency (in steps of 1e-5) where the response falls below level.
template <std::size_t N>
double firstBelow(const std::array<double, N>& t, double level, double from = 0.0) {
    for (double f = from; f < 0.5; f += 1e-5)
        if (response(t, f) < level) return f;
    // Half the sample rate is the answer when the response never falls below level.
    return 0.5;
}

template <std::size_t N>
double maxFrom(const std::array<double, N>& t, double f0) {
    double m = 0;
    // Looks at steps of 2e-4 only, so a peak between two steps can stand slightly above the
    // result.
    for (double f = f0; f <= 0.5; f += 2e-4) m = std::max(m, response(t, f));
    return m;
}

// Turns decibels into an amplitude factor: -20 gives 0.1 and -6 about 0.501.
double db(double dB) { return std::pow(10.0, dB / 20.0); }

} // namespace

TEST(FirTables, SymmetryAndSums) {
    // 255 taps mirrored about tap 127, so 128 pairs with 126 and 254 with 0. The last place only
    // pads the table to 256, a multiple of four.
    for (int i = 128; i <= 254; ++i) ASSERT_EQ(filter_taps_veryHeavy[i], filter_taps_veryHeavy[254 - i]);
    EXPECT_EQ(filter_taps_veryHeavy[255], 0.0);
    EXPECT_NEAR(sum(filter_taps_veryHeavy), 0.9379000215, 0.5e-10);
    const double phases[4] = {0.2345630, 0.2345564, 0.2345630, 0.2342176};
    // Each phase is the gain a constant gets at one of four output positions; the four add up to
    // the 0.9379 above.
    for (int p = 0; p < 4; ++p) EXPECT_NEAR(sum(filter_taps_veryHeavy, p, 4), phases[p], 0.5e-7) << p;

    // An even length has no middle tap: 0 pairs with 31. The mirror also swaps phase 0 with 3 and
    // 1 with 2, which is why those sums agree in pairs.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(filter_taps160[i], filter_taps160[31 - i]);
    EXPECT_NEAR(sum(filter_taps160), 1.1192369454, 0.5e-10);
    const double phases160[4] = {0.27985, 0.27976, 0.27976, 0.27985};
    for (int p = 0; p < 4; ++p) EXPECT_NEAR(sum(filter_taps160, p, 4), phases160[p], 0.5e-5) << p;

    for (int i = 0; i < 16; ++i) ASSERT_EQ(filter_taps80[i], filter_taps80[15 - i]);
    EXPECT_NEAR(sum(filter_taps80), 1.0668070479, 0.5e-10);
    // The mirror pairs even taps with odd ones, so both halves carry the same sum.
    EXPECT_NEAR(sum(filter_taps80, 0, 2), 0.5334035, 0.5e-7);
    EXPECT_NEAR(sum(filter_taps80, 1, 2), 0.5334035, 0.5e-7);
}

TEST(FirTables, Responses) {
    // Decimation low-pass, at the base rate.
    for (double f = 0; f <= 0.116; f += 0.001) {
        // The passband ripple allowed here is about -0.56 to +0.52 dB around a gain of 1.
        const double g = response(filter_taps_veryHeavy, f);
        ASSERT_GE(g, 0.9378 - 1e-4) << f;
        ASSERT_LE(g, 1.0623 + 1e-4) << f;
    }
    EXPECT_NEAR(20 * std::log10(response(filter_taps_veryHeavy, 0.118)), -3.6, 0.05);
    EXPECT_NEAR(20 * std::log10(response(filter_taps_veryHeavy, 0.120)), -10.4, 0.05);
    // 0.125 is half the rate that remains when one sample in four is kept, so what passes above it
    // folds back into the band. 3.6e-4 is about -69 dB.
    EXPECT_LE(maxFrom(filter_taps_veryHeavy, 0.125), 3.6e-4 * 1.01);

    // The stated corners are rounded: the 32-tap table gives about 0.04354 and 0.08864.
    EXPECT_NEAR(firstBelow(filter_taps160, db(-3) * response(filter_taps160, 0)), 0.0437, 0.0005);
    EXPECT_NEAR(firstBelow(filter_taps160, db(-20) * response(filter_taps160, 0)), 0.0887, 0.0005);
    EXPECT_LE(maxFrom(filter_taps160, 0.125), 1.6e-4 * response(filter_taps160, 0));

    // Measured against the gain at 0, because the table sums to about 1.067: the -3 dB level is
    // 0.708 x 1.067 = 0.755.
    EXPECT_NEAR(firstBelow(filter_taps80, db(-3) * response(filter_taps80, 0)), 0.1005, 0.0005);
    EXPECT_NEAR(firstBelow(filter_taps80, db(-6) * response(filter_taps80, 0)), 0.125, 0.0005);
    EXPECT_LE(maxFrom(filter_taps80, 0.25), 1.6e-4 * response(filter_taps80, 0));
}

// The tables are in double and the engine works in float. Exact equality holds because both sides
// round the same value once.
TEST(FirTables, EngineHoldsFloatCopies) {
    MurmexAlg e;
    MurmexProbe p(e);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(p.decTaps()[i], float(filter_taps_veryHeavy[i]));
        ASSERT_EQ(p.interpTaps()[i], float(filter_taps_veryHeavy[i]));
    }
    for (int i = 0; i < 32; ++i) ASSERT_EQ(p.taps160()[i], float(filter_taps160[i]));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(p.halfbandTaps()[i], float(filter_taps80[i]));
}

TEST(RateChangers, PhaseCounterRunsOneTwoThreeZero) {
    MurmexAlg e;
    MurmexProbe p(e);
    float z[1] = {0}, o[1];
    float* in[2] = {z, z};
    float* out[2] = {o, o};
    const int expected[] = {1, 2, 3, 0, 1, 2, 3, 0};
    for (int n : expected) {
        // One frame per call, so the counter can be read after each step; it comes back to 0 on
        // every fourth.
        e.processFastReplacing(in, out, 1, 1);
        EXPECT_EQ(p.phaseCounter(), n);
    }
}

// Places a single 1 in the spring-output ring and lets the interpolator run over it. With the
// springs, the dry signal and the feed off, nothing else should reach the left output, which then
// spells out the filter taps.
TEST(RateChangers, InterpolationOfOneSpringOutputGivesTheTableInTurn) {
    // The reference engine: the test writes into its spring-output ring.
    straightforward::MurmexAlg e;
    MurmexProbe p(e);
    e.setSpringType(7);  // no configuration: no spring writes the output rings
    e.setMix(0.0f);
    e.setFeed(0);
    e.resume();
    // Three base samples bring the phase counter to 3; the fourth starts an inner
    // frame that moves the output index back by one.
    Stereo pre(3);
    render(e, Proc::Full, pre);
    ASSERT_EQ(p.phaseCounter(), 3);
    // Adding 63 and masking is a step back by one that wraps from 0 to 63: the place the coming
    // inner frame will read first.
    const int next = (p.outIndex() + 63) & 63;
    // The ring holds each sample twice, 64 places apart, so both copies must be set.
    p.outRingL()[next] = p.outRingL()[next + 64] = 1.0f;
    Stereo silence(256);
    Stereo out = render(e, Proc::Full, silence);
    // 64 inner frames of four phases each walk through all 256 taps. The expected tap goes through
    // denormalGuard because the output does too.
    for (int n = 0; n < 256; ++n) ASSERT_EQ(out.l[n], denormalGuard(p.interpTaps()[n])) << n;
}

TEST(RateChangers, ConstantInputThroughTheTwoToOneReduction) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setSampleRate(96000.0f);
    e.resume();
    const float c = 0.25f;
    Stereo in(64, c);
    render(e, Proc::Full, in, 64);
    // 64 frames at 96000 Hz make 32 base samples, and 31 is the last, where the filter sees only
    // the constant. Expected is 2 x 1.0668070 x 0.25 = 0.5334.
    EXPECT_NEAR(p.baseInL()[31], 2 * 1.0668070 * c, 1e-6);
    // Mono: both rings receive the sum of the inputs, that is 2m.
    MurmexAlg m;
    MurmexProbe pm(m);
    m.setSampleRate(96000.0f);
    m.resume();
    render(m, Proc::Mono, in, 64);
    EXPECT_NEAR(pm.baseInL()[31], 2 * 1.0668070 * c, 1e-6);
}
