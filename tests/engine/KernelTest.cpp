// Dispersion kernels: the peak designs, taps, sums and their independence of the rate.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineStateProbe.h"

namespace {

// Springs are built at a design rate and their two dispersion kernels, K and K2, are read back
// through SpringProbe, as are the peak sections designed for them. The expected figures are fixed
// numbers, so a change in the design arithmetic shows up as a mismatch. stats reduces a kernel to
// its largest tap, that tap's position and the sum. The last test compares whole kernels instead,
// across design rates and after later setter calls.
struct KernelStats {
    int maxTap = 0;
    float maxValue = 0;
    double sum = 0;
};

// The strict comparison keeps the first of equal maxima, and a kernel without a positive tap
// reports value 0 at tap 0. Only positive peaks count, not magnitudes.
KernelStats stats(const float* k, int n) {
    KernelStats s;
    for (int i = 0; i < n; ++i) {
        s.sum += k[i];
        if (k[i] > s.maxValue) {
            s.maxValue = k[i];
            s.maxTap = i;
        }
    }
    return s;
}

} // namespace

TEST(KernelDesign, PeakSectionCoefficients) {
    // f0 is a fraction of the rate and w0 the same frequency in radians per sample, 2 pi x 0.43 =
    // 2.70177, so the two must be changed together.
    struct Case { double f0; float w0; float gain; double b0, a1, b2, a2; };
    const Case cases[] = {
        {0.43, 2.7017695903778076f, -0.5f, 0.995631, 1.6683146, 0.848163, 0.843794},
        {0.45, 2.8274333477020264f, -0.5f, 0.9957196, 1.7565674, 0.8512447, 0.8469643},
        {0.43, 2.7017695903778076f, -1.5f, 0.9869389, 1.6606293, 0.8483614, 0.8353003},
        {0.45, 2.8274333477020264f, -1.5f, 0.9872028, 1.7486391, 0.8514252, 0.8386281},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f0);
        SCOPED_TRACE(c.gain);
        const auto p = SpringProbe::designPeak(c.f0, c.w0, 11025.0f, c.gain);
        EXPECT_NEAR(p.b0, c.b0, 1e-6);
        // In a peak section both middle coefficients are -2 cos(w0) / a0, hence exact equality
        // here and a tolerance elsewhere.
        EXPECT_EQ(p.b1, p.a1);
        EXPECT_NEAR(p.a1, c.a1, 1e-6);
        EXPECT_NEAR(p.b2, c.b2, 1e-6);
        EXPECT_NEAR(p.a2, c.a2, 1e-6);
    }
    EXPECT_NEAR(SpringProbe::kernelQ(0.43, 11025.0f), 2.5862422, 1e-6);
    EXPECT_NEAR(SpringProbe::kernelQ(0.45, 11025.0f), 1.9191916, 1e-6);
}

TEST(KernelDesign, TapsOfDwellOne) {
    SingleSpringAlg s(11025.0f, 4.0f, 39.1f, 29.0f, 1.0f);
    SpringProbe p(s);
    const double k[] = {0.000550, 0.001203, 0.002521, 0.005059, 0.009699, 0.017717};
    const double k2[] = {0.000538, 0.001200, 0.002502, 0.005028, 0.009645, 0.017617};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(p.K()[i], k[i], 0.5e-6) << i;
        EXPECT_NEAR(p.K2()[i], k2[i], 0.5e-6) << i;
    }
    const KernelStats a = stats(p.K(), 448);
    EXPECT_EQ(a.maxTap, 12);
    EXPECT_NEAR(a.maxValue, 0.20697, 0.5e-5);
    EXPECT_NEAR(a.sum, 0.99959, 0.5e-5);
    EXPECT_LT(std::fabs(p.K()[447]), 1e-12f);
    EXPECT_NE(p.K()[447], 0.0f);
    const KernelStats b = stats(p.K2(), 256);
    EXPECT_EQ(b.maxTap, 12);
    EXPECT_NEAR(b.maxValue, 0.20687, 0.5e-5);
    EXPECT_NEAR(b.sum, 0.99956, 0.5e-5);
}

TEST(KernelDesign, LargestTapMovesWithDwell) {
    struct Case { float dwell; int tap; double value; };
    // Each 0.1 less dwell moves the peak seven taps later: 12 at 1.0, 19 at 0.9, 26 at 0.8.
    for (const Case& c : {Case{0.9f, 19, 0.20718}, Case{0.8f, 26, 0.20683}}) {
        SingleSpringAlg s(11025.0f, 4.0f, 34.17f, 29.0f, c.dwell);
        const KernelStats st = stats(SpringProbe(s).K(), 448);
        EXPECT_EQ(st.maxTap, c.tap) << c.dwell;
        EXPECT_NEAR(st.maxValue, c.value, 0.5e-5) << c.dwell;
        EXPECT_NEAR(st.sum, 1.0000, 0.5e-4) << c.dwell;
    }
}

TEST(KernelDesign, TailWindowsEndNearZero) {
    SingleSpringAlg s(11025.0f, 4.0f, 39.1f, 29.0f, 1.0f);
    SpringProbe p(s);
    // The windows' last factors: 0.0031 at tap 447 of K, 0.0096 at tap 255 of K2.
    EXPECT_NEAR((std::cos(double(float(27 * 0.11219642857142857))) + 1) * 0.5, 0.0031, 0.5e-4);
    // Sixteen steps of 0.19634375 make 3.1415, so step 15 stops at 2.945, where the cosine is
    // -0.981 and the factor 0.0096.
    EXPECT_NEAR((std::cos(double(float(15 * 0.19634375))) + 1) * 0.5, 0.0096, 0.5e-4);
    EXPECT_LT(std::fabs(p.K2()[255]), std::fabs(p.K2()[239]));
}

TEST(KernelDesign, SameKernelsAtAnotherDesignRateAndAfterDwellChanges) {
    SingleSpringAlg a(11025.0f, 4.0f, 39.1f, 29.0f, 1.0f);
    SingleSpringAlg b(12000.0f, 4.0f, 39.1f, 29.0f, 1.0f);
    SpringProbe pa(a), pb(b);
    for (int i = 0; i < 448; ++i) {
        // The tolerance is scaled to the kernel's peak of about 0.21, since a purely relative one
        // would be too strict for the tiny outer taps.
        ASSERT_NEAR(pa.K()[i], pb.K()[i], 1e-6f * 0.21f + 1e-7f * std::fabs(pa.K()[i])) << i;
        ASSERT_NEAR(pa.K2()[i], pb.K2()[i], 1e-6f * 0.21f + 1e-7f * std::fabs(pa.K2()[i])) << i;
    }
    float before[448];
    for (int i = 0; i < 448; ++i) before[i] = pa.K()[i];
    a.setSpringDwell(0.3f);
    a.setSampleRate(48000.0f, 12000.0f);
    // The taps follow the dwell given to the constructor; neither setter may redesign them, not
    // even in the last bit.
    for (int i = 0; i < 448; ++i) ASSERT_EQ(pa.K()[i], before[i]);
}
