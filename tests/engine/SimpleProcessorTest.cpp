// The older per-sample processor, the bypass copier and the processors that do nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineStateProbe.h"

namespace {

// Drives whole MurmexAlg engines through their block processors with two-channel buffers and looks
// at the samples that come out. Stereo owns the buffers and hands out the pointer pairs, and
// prepare sets an engine's gains before the older processor is run. Simple paths are compared
// exactly, while the spring path is judged by delay, energy and decay.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(int n, float v = 0.0f) : l(n, v), r(n, v) {}
    float* ptr[2] = {nullptr, nullptr};
    // The pointers are refilled on each call because a copied Stereo also copies ptr, which would
    // still point into the buffers of the source.
    float** p() {
        ptr[0] = l.data();
        ptr[1] = r.data();
        return ptr;
    }
};

// An engine at 44.1 kHz with its smoothed values at their targets.
void prepare(MurmexAlg& e, float dry, float wet) {
    // The rate and both gains are set before resume, so that processing starts on the targets. A
    // gain still gliding would fail the exact comparisons with 0.7. Here setMix takes the dry gain
    // and setOut the wet one.
    e.setSampleRate(44100.0f);
    e.setMix(dry);
    e.setOut(wet);
    e.resume();
}

}  // namespace

TEST(BypassProcessor, CopiesEachChannelAndNothingMore) {
    MurmexAlg e;
    // The output is two samples longer than the block and filled with 7, so a write past the
    // eighth sample shows.
    Stereo in(8), out(10, 7.0f);
    for (int i = 0; i < 8; ++i) {
        in.l[i] = 0.1f * i;
        in.r[i] = -0.2f * i;
    }
    e.processBypassReplacing(in.p(), out.p(), 0);
    for (float v : out.l) EXPECT_EQ(v, 7.0f);
    e.processBypassReplacing(in.p(), out.p(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out.l[i], in.l[i]);
        EXPECT_EQ(out.r[i], in.r[i]);
    }
    EXPECT_EQ(out.l[8], 7.0f);
    EXPECT_EQ(out.r[9], 7.0f);
    // In place: unchanged.
    const Stereo before = in;
    e.processBypassReplacing(in.p(), in.p(), 8);
    EXPECT_EQ(in.l, before.l);
    EXPECT_EQ(in.r, before.r);
}

TEST(PlaceholderProcessors, LeaveTheOutputsAlone) {
    MurmexAlg e;
    // Input and output hold different non-zero values, so copying, clearing or adding would all be
    // noticed.
    Stereo in(16, 0.5f), out(16, 3.0f);
    e.processFastReplacing96(in.p(), out.p(), 16, 0);
    e.processFreezeStereoReplacing(in.p(), out.p(), 16);
    e.processMonoReplacing(in.p(), out.p(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out.l[i], 3.0f);
        EXPECT_EQ(out.r[i], 3.0f);
    }
}

TEST(OlderProcessor, DryPathAloneIsTheInputTimesTheDryGain) {
    MurmexAlg e;
    prepare(e, 0.7f, 0.0f);
    Stereo in(300), out(300);
    for (int i = 0; i < 300; ++i) {
        in.l[i] = std::sin(0.05f * i);
        in.r[i] = 0.5f * std::cos(0.03f * i);
    }
    e.processReplacing(in.p(), out.p(), 300, 0);
    for (int i = 0; i < 300; ++i) {
        // Exact equality also requires the wet path, at gain 0, to add nothing at all.
        ASSERT_EQ(out.l[i], in.l[i] * 0.7f) << i;
        ASSERT_EQ(out.r[i], in.r[i] * 0.7f) << i;
    }
}

TEST(OlderProcessor, AnImpulseComesBackThroughThreeSpringsAfterTheFilterDelay) {
    MurmexAlg e;
    prepare(e, 0.0f, 1.0f);
    const int n = 44100;
    Stereo in(n), out(n);
    in.l[0] = in.r[0] = 1.0f;
    e.processReplacing(in.p(), out.p(), n, 0);
    // Decimation and interpolation delay the wet signal by 254 samples, the springs
    // by their lines on top.
    // Silence is the guard's residue of the springs' states, far below any signal.
    for (int i = 0; i < 254; ++i) ASSERT_LT(std::fabs(out.l[i]), 1e-20f) << i;
    double energyL = 0, energyR = 0, diff = 0, late = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << i;
        energyL += out.l[i] * out.l[i];
        energyR += out.r[i] * out.r[i];
        diff += std::fabs(out.l[i] - out.r[i]);
        // The last tenth of a second may hold less than a hundredth of the left channel's energy.
        if (i > n - 4410) late += out.l[i] * out.l[i];
    }
    EXPECT_GT(energyL, 1e-6);
    EXPECT_GT(energyR, 1e-6);
    EXPECT_GT(diff, 1e-3);  // S1 and S2 differ
    EXPECT_LT(late, energyL * 0.01);  // a tail that dies away

    // Gated, the same impulse leaves only silence.
    MurmexAlg gated;
    prepare(gated, 0.0f, 1.0f);
    gated.setFeed(0);
    Stereo out2(n);
    gated.processReplacing(in.p(), out2.p(), n, 0);
    for (int i = 0; i < n; ++i) ASSERT_LT(std::fabs(out2.l[i]), 1e-20f) << i;
}

TEST(OlderProcessor, OneOutputBufferGetsTheMeanAndBlockCutsDoNotMatter) {
    MurmexAlg a, b, c;
    for (MurmexAlg* e : {&a, &b, &c}) prepare(*e, 0.5f, 1.0f);
    const int n = 3000;
    Stereo in(n), two(n), cut(n);
    std::vector<float> one(n);
    for (int i = 0; i < n; ++i) {
        // Spikes at periods 97 and 61, with unlike sign and size, keep the channels distinct, so a
        // mean cannot be mistaken for either one.
        in.l[i] = i % 97 == 0 ? 1.0f : 0.0f;
        in.r[i] = i % 61 == 0 ? -0.5f : 0.0f;
    }
    a.processReplacing(in.p(), two.p(), n, 0);
    // A null second pointer asks for one output, the mean of both channels.
    float* single[2] = {one.data(), nullptr};
    b.processReplacing(in.p(), single, n, 0);
    for (int i = 0; i < n; ++i) ASSERT_EQ(one[i], (two.l[i] + two.r[i]) * 0.5f) << i;
    for (int at = 0; at < n;) {
        // Block lengths vary between 1 and 37 samples (1, 2, 4, 8, 16, 32, 27 and so on), and the
        // minimum trims the last one to fit.
        const int len = std::min(n - at, 1 + at % 37);
        float* i2[2] = {in.l.data() + at, in.r.data() + at};
        float* o2[2] = {cut.l.data() + at, cut.r.data() + at};
        c.processReplacing(i2, o2, len, 0);
        at += len;
    }
    // Bit-equal output means that nothing carried from sample to sample may depend on where a
    // block ends.
    EXPECT_EQ(cut.l, two.l);
    EXPECT_EQ(cut.r, two.r);
}

TEST(OlderProcessor, NonFiniteInputDoesNotStayInTheState) {
    MurmexAlg e;
    prepare(e, 0.0f, 1.0f);
    Stereo bad(64, NAN), quiet(20000);
    bad.l[3] = INFINITY;
    Stereo out(64), out2(20000);
    // The output of the bad block is not examined; what counts is that the quiet block after it is
    // finite from its first sample.
    e.processReplacing(bad.p(), out.p(), 64, 0);
    e.processReplacing(quiet.p(), out2.p(), 20000, 0);
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(std::isfinite(out2.l[i]) && std::isfinite(out2.r[i])) << i;
}
