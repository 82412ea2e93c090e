// The filter family: the single-precision designer, the double-precision Filter, the
// first-order records, and the members the live engine computes inline.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "EngineStateProbe.h"
#include "engine/FilterDesigns.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Coefs {
    float p1, p2, b0, b1, b2;
};

Coefs design(float fs, int type, double f, double Q, double gain) {
    Coefs c{-9, -9, -9, -9, -9};
    murmexSetBiQuadSpringCoeffs(fs, type, f, Q, gain, &c.p1, &c.p2, &c.b0, &c.b1, &c.b2);
    return c;
}

// |H| of y = b0 x + b1 x1 + b2 x2 + p1 y1 + p2 y2 at w radians per sample.
double gainOf(const Coefs& c, double w) {
    const double nr = c.b0 + c.b1 * std::cos(w) + c.b2 * std::cos(2 * w);
    const double ni = c.b1 * std::sin(w) + c.b2 * std::sin(2 * w);
    const double dr = 1 - c.p1 * std::cos(w) - c.p2 * std::cos(2 * w);
    const double di = -c.p1 * std::sin(w) - c.p2 * std::sin(2 * w);
    return std::hypot(nr, ni) / std::hypot(dr, di);
}

double w(double f, double fs) { return 2 * kPi * f / fs; }

}  // namespace

TEST(FilterDesigner, BypassTypesWriteTheBypassSection) {
    for (int type : {0, 11, -1, 1000}) {
        const Coefs c = design(44100, type, 1000, 0.7, 6);
        EXPECT_EQ(c.p1, 0.0f);
        EXPECT_EQ(c.p2, 0.0f);
        EXPECT_EQ(c.b0, 1.0f);
        EXPECT_EQ(c.b1, 0.0f);
        EXPECT_EQ(c.b2, 0.0f);
    }
}

TEST(FilterDesigner, OnePoleLaws) {
    Coefs c = design(44100, 2, 44100, 1, 0);
    EXPECT_EQ(c.p1, 0.005f);
    EXPECT_EQ(c.p2, 0.0f);
    EXPECT_EQ(c.b0, 1.0f);
    EXPECT_EQ(c.b1, 0.0f);
    EXPECT_EQ(c.b2, 0.0f);
    c = design(48000, 9, 1000, 1, 0);
    const double p = std::pow(0.005, 1000.0 / 48000.0);
    EXPECT_EQ(c.p1, static_cast<float>(p));
    EXPECT_EQ(c.p2, static_cast<float>((1 + p) / 2));
    EXPECT_EQ(c.b0, 1.0f);
}

TEST(FilterDesigner, FlatPeakingSectionAtZeroGain) {
    const Coefs c = design(44100, 4, 1700, 0.31, 0);
    EXPECT_NEAR(c.b0, 1.0f, 1e-7);
    EXPECT_EQ(c.b1, -c.p1);
    EXPECT_EQ(c.b2, -c.p2);
}

// Each type against what it is for, through the single-precision coefficients, and the
// double-precision Filter designing the same section (to the designer's rounding).
TEST(FilterDesigner, EveryTypeHasItsResponseAndFilterAgrees) {
    const double fs = 48000, f = 2000, Q = 0.7071, g = 9;
    const double G = std::pow(10.0, g / 20);
    struct Case {
        int type;
        double at;        // frequency where the gain is checked
        double expected;  // linear gain there
        double tol;
    } cases[] = {
        {1, 0, 0, 1e-6},           {1, fs / 2, 1, 1e-5},        {1, f, std::sqrt(0.5), 0.01},
        {3, 0, G, 1e-4},           {3, fs / 2, 1, 1e-4},        {4, f, G, 1e-4},
        {4, 0, 1, 1e-5},           {5, f, 1, 1e-5},             {5, 0, 0, 1e-6},
        {6, f, 0, 1e-5},           {6, 0, 1, 1e-5},             {7, fs / 2, G, 1e-4},
        {7, 0, 1, 1e-4},           {8, 0, 1, 1e-5},             {8, f, std::sqrt(0.5), 0.01},
        {10, 0, 1, 1e-5},          {10, f, 1, 1e-5},            {10, 9000, 1, 1e-5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << k.type << " at " << k.at << " Hz");
        const Coefs c = design(static_cast<float>(fs), k.type, f, Q, g);
        EXPECT_NEAR(gainOf(c, w(k.at, fs)), k.expected, k.tol);
        Filter filter(fs, k.type, f, Q, g);
        EXPECT_NEAR(filter.calcA(w(k.at, fs)), k.expected, k.tol);
        const Filter::Coefficients& d = filter.coefficients();
        EXPECT_NEAR(c.p1, -d.a1, 4e-7);
        EXPECT_NEAR(c.p2, -d.a2, 4e-7);
        EXPECT_NEAR(c.b0, d.b0, 4e-7 * std::max(1.0, std::fabs(d.b0)));
        EXPECT_NEAR(c.b1, d.b1, 4e-7 * std::max(1.0, std::fabs(d.b1)));
        EXPECT_NEAR(c.b2, d.b2, 4e-7 * std::max(1.0, std::fabs(d.b2)));
    }
}

TEST(FilterDesigner, QNarrowsTowardsNyquist) {
    // High-pass at 0.45 fs: Q' = Q (1 - (0.45 / 0.5001)^6), about 0.47 Q.
    const double fs = 44100, f = 0.45 * fs, Q = 2;
    Filter filter(fs, 1, f, Q, 0);
    const double a2 = filter.coefficients().a2;
    const double alpha = (1 - a2) / (1 + a2);
    const double qPrime = std::sin(w(f, fs)) / (2 * alpha);
    EXPECT_NEAR(qPrime / Q, 1 - std::pow(0.45 / 0.5001, 6), 1e-9);
    EXPECT_NEAR(qPrime / Q, 0.47, 0.005);
    // The low-pass uses 0.50001 and exponent 8; the all-pass no correction.
    Filter lp(fs, 8, f, Q, 0);
    const double lpAlpha = (1 - lp.coefficients().a2) / (1 + lp.coefficients().a2);
    EXPECT_NEAR(std::sin(w(f, fs)) / (2 * lpAlpha) / Q, 1 - std::pow(0.45 / 0.50001, 8), 1e-9);
    Filter ap(fs, 10, f, Q, 0);
    const double apAlpha = (1 - ap.coefficients().a2) / (1 + ap.coefficients().a2);
    EXPECT_NEAR(std::sin(w(f, fs)) / (2 * apAlpha), Q, 1e-9);
}

TEST(FilterDesigner, FrequencyIsNotLimitedButFilterIs) {
    // At 0.6 fs the designer's Q' turns negative; the Filter stops at 0.499 fs.
    const Coefs c = design(44100, 1, 0.6 * 44100, 0.7, 0);
    const double a2 = -c.p2;
    EXPECT_LT((1 - a2) / (1 + a2) * std::sin(w(0.6 * 44100, 44100)), 0.0);
    Filter filter(44100, 1, 0.6 * 44100, 0.7, 0);
    EXPECT_DOUBLE_EQ(filter.getFreq(), 0.499 * 44100);
    filter.setFreq(30000);
    EXPECT_DOUBLE_EQ(filter.getFreq(), 0.499 * 44100);
}

TEST(Filter, SampleRateLimitsAndSmoothing) {
    struct Case {
        double rate, freq, smoothing;
    } cases[] = {
        {250000, 22005.9, 0.001}, {96000, 30000, 0.00035}, {10000, 4990, 0.001},
        {48000, 0.499 * 48000, 0.001}, {200000, 30000, 0.00035},
    };
    for (const Case& k : cases) {
        Filter filter(44100, 4, 20000, 1, 3);
        filter.setFreq(30000);  // limited to 0.499 x 44100 at once
        EXPECT_DOUBLE_EQ(filter.getFreq(), 0.499 * 44100);
        Filter wide(192000, 4, 30000, 1, 3);
        wide.setSampleRate(k.rate);
        EXPECT_NEAR(wide.getFreq(), k.freq, 1e-9) << k.rate;
        EXPECT_EQ(wide.getSmoothing(), k.smoothing) << k.rate;
    }
    EXPECT_EQ(Filter(96000, 4, 1000, 1, 0).getSmoothing(), 0.0001);
    EXPECT_EQ(Filter(50000, 4, 1000, 1, 0).getSmoothing(), 0.001);
    EXPECT_EQ(Filter(200000, 4, 1000, 1, 0).getSmoothing(), 0.0001);
    EXPECT_EQ(Filter(200001, 4, 1000, 1, 0).getSmoothing(), 0.001);
}

TEST(Filter, ProcessRunsEachKindOfType) {
    // A 200 Hz sine through a 1 kHz low-pass comes out with the gain calcA gives.
    const double fs = 48000;
    Filter lp(fs, 8, 1000, 0.7071, 0);
    EXPECT_EQ(lp.getDenormalOffset(), 1e-12);
    double peak = 0;
    for (int n = 0; n < 48000; ++n) {
        const double y = lp.process(std::sin(w(200, fs) * n));
        if (n > 24000) peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(peak, lp.calcA(w(200, fs)), 1e-4);

    // Type 2 is a DC blocker, type 9 a one-pole low-pass: a step dies away or is reached.
    Filter blocker(fs, 2, 100, 1, 0), smoother(fs, 9, 100, 1, 0);
    double yb = 0, ys = 0;
    for (int n = 0; n < 20000; ++n) {
        yb = blocker.process(1.0);
        ys = smoother.process(1.0);
    }
    EXPECT_NEAR(yb, 0.0, 1e-9);
    EXPECT_NEAR(ys, 1.0, 1e-9);

    // Bypasses return the input itself; so does a type outside the family.
    for (int type : {0, 11, -3}) {
        Filter bypass(fs, type, 1000, 1, 0);
        for (double x : {0.25, -1.5, 3e-30}) EXPECT_EQ(bypass.process(x), x);
    }
}

TEST(Filter, SetTypeAndClearEmptyTheMemories) {
    Filter a(44100, 4, 1000, 1, 6), b(44100, 4, 1000, 1, 6);
    for (int n = 0; n < 100; ++n) a.process(std::sin(0.1 * n));
    a.clear();
    // After clear both run the same except for the alternating offset's phase.
    for (int n = 0; n < 50; ++n) EXPECT_NEAR(a.process(0.5), b.process(0.5), 1e-12);
    a.setType(8);
    b.setType(8);
    EXPECT_NEAR(a.process(1.0), b.process(1.0), 1e-11);
    EXPECT_EQ(a.calcH(0.3), 0.0);
    EXPECT_EQ(a.calcH(-7), 0.0);
}

TEST(FirstOrder, HighAndLowPassRecords) {
    BF bf{{1.5, -2.5}, 0, 0, 0};
    HPFInit(&bf, 11025, 44100);  // t = 1
    EXPECT_NEAR(bf.c1, 0.5, 1e-15);
    EXPECT_NEAR(bf.c2, 0.0, 1e-15);
    EXPECT_EQ(bf.denormal, 1e-12);
    EXPECT_EQ(bf.state[0], 1.5);
    EXPECT_EQ(bf.state[1], -2.5);
    const double t = std::tan(kPi * 1000 / 44100);
    HPFInit(&bf, 1000, 44100);
    EXPECT_DOUBLE_EQ(bf.c1, 1 / (1 + t));
    EXPECT_DOUBLE_EQ(bf.c2, (1 - t) / (1 + t));
    LPFInit(&bf, 1000, 44100);
    EXPECT_DOUBLE_EQ(bf.c1, 1 / (1 + 1 / t));
    EXPECT_DOUBLE_EQ(bf.c2, (1 - 1 / t) / (1 + 1 / t));
    EXPECT_EQ(bf.state[0], 1.5);
}

// The live engine designs its members inline, with its own precision: the presence
// section and the kernel peaks take the sine and cosine of a single-precision w0 and
// divide by an unrounded (presence) or single-precision (kernel) a0; the designer
// works in double throughout and divides by a0 rounded to single precision. The two
// agree to a unit or two in the last place of the coefficients.
TEST(FilterDesigner, MatchesTheLiveEnginesInlineDesigns) {
    double worstPresence = 0, worstKernel = 0, worstOnePole = 0;
    auto track = [](double& worst, double a, double b) { worst = std::max(worst, std::fabs(a - b)); };

    for (float rate : {44100.0f, 48000.0f}) {
        MurmexAlg e;
        e.setSampleRate(rate);
        MurmexProbe p(e);
        for (float v : {0.0f, 0.3f, 0.5f, 1.0f}) {
            e.setPresence(v);
            const Coefs c = design(rate, 4, 1700, 0.31, 18.0 * static_cast<double>(v));
            track(worstPresence, c.p1, -p.a1());
            track(worstPresence, c.p2, -p.a2());
            track(worstPresence, c.b0, p.b0());
            track(worstPresence, c.b1, p.b1());
            track(worstPresence, c.b2, p.b2());
        }
        // High-pass: 1 - 0.005^(1.4142 f / base rate) against the designer's pole.
        for (float hz : {10.0f, 20.0f, 80.0f, 500.0f}) {
            e.setHPF(hz);
            const Coefs c = design(rate, 2, 1.4142 * static_cast<double>(hz), 1, 0);
            track(worstOnePole, 1.0 - static_cast<double>(c.p1), p.hpfCoef());
        }
    }

    // The kernel peaks at the spring's design rate, centres 0.43 and 0.45 of it, -0.5 dB.
    const float springRate = 11025.0f;
    const SpringProbe::Peak k1 = SpringProbe::designPeak(0.43, 2.7017695903778076f, springRate, -0.5f);
    const SpringProbe::Peak k2 = SpringProbe::designPeak(0.45, 2.8274333477020264f, springRate, -0.5f);
    const Coefs d1 = design(springRate, 4, 0.43 * springRate, 7.5, -0.5);
    const Coefs d2 = design(springRate, 4, 0.45 * springRate, 7.5, -0.5);
    for (const auto& [k, d] : {std::pair{k1, d1}, std::pair{k2, d2}}) {
        track(worstKernel, d.p1, -k.a1);
        track(worstKernel, d.p2, -k.a2);
        track(worstKernel, d.b0, k.b0);
        track(worstKernel, d.b1, k.b1);
        track(worstKernel, d.b2, k.b2);
    }

    // Damping: 1 - 0.005^(1.99996164 f / the spring's rate).
    MurmexAlg e;
    SingleSpringAlg& s = MurmexProbe(e).spring(0);
    for (float hz : {400.0f, 1000.0f, 2500.0f, 5000.0f}) {
        s.setHighDampFreq(hz);
        const float r = SpringProbe(s).rate();
        const Coefs c = design(r, 2, 1.99996164 * static_cast<double>(SpringProbe(s).highDampFreq()), 1, 0);
        track(worstOnePole, 1.0 - static_cast<double>(c.p1), SpringProbe(s).dampCoef());
    }

    std::printf("largest difference from the inline designs: presence %.3g, kernel peaks %.3g, one-pole %.3g\n",
                worstPresence, worstKernel, worstOnePole);
    EXPECT_LT(worstPresence, 2.4e-7);  // two units in the last place at 1..2
    EXPECT_LT(worstKernel, 2.4e-7);
    // The designer rounds the pole, the engine 1 - pole: half a unit of each.
    EXPECT_LT(worstOnePole, 1.2e-7);
}
