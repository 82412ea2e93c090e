// Engine construction, rate set-up, setters, meters, suspend and resume.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"

namespace {

// Magnitude of a normalised biquad (a0 = 1) at w radians per sample.
double biquadGain(double b0, double b1, double b2, double a1, double a2, double w) {
    // Evaluates the numerator and denominator at z = e^(jw), with real and imaginary parts kept
    // apart. When b0 = 1, b1 = a1 and b2 = a2, the two are equal and the gain is 1 at any w.
    const double nr = b0 + b1 * std::cos(w) + b2 * std::cos(2 * w);
    const double ni = -(b1 * std::sin(w) + b2 * std::sin(2 * w));
    const double dr = 1 + a1 * std::cos(w) + a2 * std::cos(2 * w);
    const double di = -(a1 * std::sin(w) + a2 * std::sin(2 * w));
    return std::hypot(nr, ni) / std::hypot(dr, di);
}

// Processes whole inner frames at factor 1 (four base samples each).
void innerFrames(MurmexAlg& e, int frames) {
    // Both inputs share one silent buffer and both outputs share another, so a caller learns
    // nothing from the samples and has to look at the probe. The frames go in as a single block:
    // 974 frames are one call with 3896 samples.
    std::vector<float> z(4 * frames, 0.0f), o(4 * frames);
    float* in[2] = {z.data(), z.data()};
    float* out[2] = {o.data(), o.data() };
    e.processFastReplacing(in, out, 4 * frames, 1);
}

} // namespace

TEST(EngineConstruction, DefaultsOfANewEngine) {
    MurmexAlg e;
    MurmexProbe p(e);
    EXPECT_EQ(p.sampleRate(), 44100.0f);
    EXPECT_EQ(p.rateIndex(), 0);
    EXPECT_EQ(p.feed(), 1);
    EXPECT_EQ(p.feedGate(), 0);
    EXPECT_EQ(p.currentType(), 0);
    EXPECT_EQ(p.targetType(), 0);
    EXPECT_EQ(p.fadeState(), 0);
    EXPECT_EQ(p.fadeGain(), 1.0f);
    EXPECT_EQ(p.dryGain(), 0.5f);
    EXPECT_EQ(p.wetGain(), 1.0f);
    EXPECT_EQ(p.spread(), 1.0f);
    EXPECT_EQ(p.pan(), 0.5f);
    EXPECT_EQ(p.phaseCounter(), 0);
    EXPECT_EQ(p.outIndex(), 63);
    // The high-pass keeps its 10 Hz coefficient while its frequency reads 20 Hz.
    EXPECT_EQ(p.hpfFreq(), 20.0f);
    // 1 - 0.005^(1.4142 x 10 / 44100) = 0.0016976; with 20 Hz in the same formula it would be
    // 0.0033924.
    EXPECT_NEAR(p.hpfCoef(), 0.0016976, 0.5e-7);
    // Presence 0.5.
    EXPECT_NEAR(p.b0(), 1.34075, 0.5e-5);
    EXPECT_NEAR(p.b1(), -1.57777, 0.5e-5);
    // The middle coefficients must be the same float, not merely close, hence the exact
    // comparison.
    EXPECT_EQ(p.a1(), p.b1());
    EXPECT_NEAR(p.b2(), 0.28446, 0.5e-5);
    EXPECT_NEAR(p.a2(), 0.62521, 0.5e-5);
    // 10^(-0.567 x 0.5) = 0.52060, the level cut that goes with half presence.
    EXPECT_NEAR(p.presenceGain(), 0.52060, 0.5e-5);
    // Springs: decay 0.5, damping 0.1.
    EXPECT_NEAR(SpringProbe(p.spring(0)).loopGain(), 0.88474, 0.5e-5);
    // The same decay gives springs different loop gains, so one shared expected value would not
    // do.
    EXPECT_NEAR(SpringProbe(p.spring(5)).loopGain(), 0.91032, 0.5e-5);
    for (int i = 0; i < 6; ++i) {
        SpringProbe s(p.spring(i));
        // 400 x 12.5^0.1 = 514.93 Hz, and 1 - 0.005^(2 x 514.93 / 11025) = 0.39038 for the
        // coefficient at the inner rate.
        EXPECT_NEAR(s.highDampFreq(), 514.93, 0.005) << i;
        EXPECT_NEAR(s.dampCoef(), 0.39038, 0.5e-5) << i;
        EXPECT_EQ(s.diffusion(), 0.3f * 0.3f * 0.3f) << i;  // the constructor leaves diffusion alone
    }
    EXPECT_EQ(e.getDryLevel(), 0.0f);
    EXPECT_EQ(e.getWetLevel(), 0.0f);
    EXPECT_EQ(e.getLatency(), 0);
    EXPECT_EQ(e.getInputMeter(), 0.0f);
    EXPECT_EQ(e.getLeftMeter(), 0.0f);
    EXPECT_EQ(e.getRightMeter(), 0.0f);
}

TEST(EngineRates, RateTableAndClamps) {
    // The requested rate, the rate the engine keeps, the power of two that brings it down to the
    // base rate, and the inner rate, a quarter of the base. For 96000 the index is 1, the base
    // 48000 and the inner rate 12000. The upper limits belong to the lower index: 80000 still has
    // index 0 and 160000 index 1.
    struct Case { float rate; float engineRate; int rateIndex; float inner; };
    const Case cases[] = {
        {44100, 44100, 0, 11025}, {48000, 48000, 0, 12000}, {80000, 80000, 0, 20000},
        {88200, 88200, 1, 11025}, {96000, 96000, 1, 12000}, {160000, 160000, 1, 20000},
        {176400, 176400, 2, 11025}, {192000, 192000, 2, 12000},
        {22050, 44100, 0, 11025}, {200000, 192000, 2, 12000}, {NAN, 44100, 0, 11025},
        {-5, 44100, 0, 11025}, {INFINITY, 192000, 2, 12000}, {60000, 60000, 0, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        MurmexAlg e;
        MurmexProbe p(e);
        e.setSampleRate(c.rate);
        EXPECT_EQ(p.sampleRate(), c.engineRate);
        EXPECT_EQ(p.rateIndex(), 0);  // until resume
        // Reading a spring through the probe applies pending requests, so the springs show the new
        // inner rate while rateIndex still waits for resume.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(SpringProbe(p.spring(i)).rate(), c.inner);
        e.resume();
        EXPECT_EQ(p.rateIndex(), c.rateIndex);
        // The high-pass uses the base rate, 4 x the inner rate.
        const float expected = float(1.0 - std::pow(0.005, 1.4142 * 20.0 / (4.0 * c.inner)));
        EXPECT_EQ(p.hpfCoef(), expected);
        // Damping keeps the rate of its last computation.
        EXPECT_NEAR(SpringProbe(p.spring(0)).dampCoef(), 0.39038, 0.5e-5);
    }
    MurmexAlg e;
    e.setSampleRate(44100.0f);
    // Setting the rate the engine already has still recomputes the coefficient, now from 20 Hz,
    // which moves it from 0.0016976 to 0.0033924.
    EXPECT_NEAR(MurmexProbe(e).hpfCoef(), 0.0033924, 0.5e-7);
}

TEST(EngineSettings, HighPassUsesTheBaseRate) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setSampleRate(192000.0f);
    e.setHPF(100.0f);
    // There was no resume, so rateIndex is still 0, yet the coefficient must already follow the
    // base rate of 192000 / 4 = 48000. The result is about 0.01549.
    EXPECT_EQ(p.hpfCoef(), float(1.0 - std::pow(0.005, 1.4142 * 100.0 / 48000.0)));
}

TEST(EngineSettings, PresenceDesign) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setPresence(0.0f);
    // With presence 0 the numerator equals the denominator, which makes the filter flat, and the
    // gain beside it is exactly 1.
    EXPECT_NEAR(p.b0(), 1.0f, 1e-7);
    EXPECT_EQ(p.b1(), p.a1());
    EXPECT_EQ(p.b2(), p.a2());
    EXPECT_EQ(p.presenceGain(), 1.0f);

    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        SCOPED_TRACE(rate);
        e.setSampleRate(rate);
        e.setPresence(1.0f);
        EXPECT_NEAR(p.presenceGain(), std::pow(10.0, -0.567), 1e-7);
        // The same strict limits as in the rate table. 96000 and 192000 both come down to 48000,
        // so 1700 Hz lies at the same angle for them.
        const double base = rate > 80000 ? (rate > 160000 ? rate / 4 : rate / 2) : rate;
        const double w0 = 2 * M_PI * 1700.0 / base;
        const double g = biquadGain(p.b0(), p.b1(), p.b2(), p.a1(), p.a2(), w0);
        EXPECT_NEAR(20 * std::log10(g), 18.0, 0.001);
        // 1e-4 radians per sample is about 0.7 Hz at 44100, close enough to zero frequency to show
        // that the 18 dB peak leaves the low end alone.
        EXPECT_NEAR(biquadGain(p.b0(), p.b1(), p.b2(), p.a1(), p.a2(), 1e-4), 1.0, 1e-3);
    }
}

TEST(EngineSettings, FeedIsClampedAndGatesTheReverb) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setFeed(5);
    EXPECT_EQ(p.feed(), 1);
    // The gate is the inverse of the feed: 0 while the reverb is fed, 1 once feed is 0.
    EXPECT_EQ(p.feedGate(), 0);
    e.setFeed(-1);
    EXPECT_EQ(p.feed(), 0);
    EXPECT_EQ(p.feedGate(), 1);
}

TEST(EngineSettings, DampDecayDiffusionReachEverySpring) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setDamp(1.0f);
    e.setDecay(1.0f);
    e.setDiffusion(1.0f);
    for (int i = 0; i < 6; ++i) {
        SpringProbe s(p.spring(i));
        // Full damping is 400 x 12.5 = 5000 Hz, the top of the range.
        EXPECT_NEAR(s.highDampFreq(), 5000.0, 0.01);
        EXPECT_NEAR(s.dampCoef(), 0.9918, 0.5e-4);
        EXPECT_FLOAT_EQ(s.diffusion(), 0.3f);
    }
    EXPECT_NEAR(SpringProbe(p.spring(0)).loopGain(), 0.9651, 0.5e-4);
    EXPECT_NEAR(SpringProbe(p.spring(2)).loopGain(), 0.9733, 0.5e-4);
}

TEST(EngineMeters, LevelsAreLimitedToUnit) {
    MurmexAlg e;
    MurmexProbe p(e);
    // The probe writes the raw meters, so values outside 0 to 1 reach the getters, which do the
    // limiting.
    p.setDryMeter(1.3f);
    p.setWetMeter(-0.2f);
    EXPECT_EQ(e.getDryLevel(), 1.0f);
    EXPECT_EQ(e.getWetLevel(), 0.0f);
    p.setDryMeter(0.25f);
    EXPECT_EQ(e.getDryLevel(), 0.25f);
    e.suspend();
    EXPECT_EQ(e.getDryLevel(), 0.0f);
}

// ------------------------------------------------------------ configuration fade

TEST(EngineFade, FadeOutTakes874InnerFramesAndFadeIn872) {
    auto e = makeEngine(44100.0f, 0);
    MurmexProbe p(*e);
    e->setSpringType(0);  // the running configuration: nothing happens
    innerFrames(*e, 3);
    EXPECT_EQ(p.fadeState(), 0);
    EXPECT_EQ(p.fadeGain(), 1.0f);

    e->setSpringType(3);
    int out = 0;
    // The configuration changes in the frame whose gain drops below 0.01; until then the old one
    // must still run. A fade-out step multiplies the gain by 0.1091012^(1/420), about 0.99474.
    // After 873 steps that is still just above 0.01, and step 874 takes it below.
    while (p.currentType() != 3) {
        innerFrames(*e, 1);
        ++out;
        ASSERT_LT(out, 2000);
        if (p.currentType() != 3) {
            ASSERT_GE(p.fadeGain(), 0.01f);
        }
    }
    EXPECT_EQ(out, 874);
    EXPECT_EQ(p.fadeState(), 2);
    EXPECT_LT(p.fadeGain(), 0.01f);
    int in = 0;
    while (p.fadeState() != 0) {
        innerFrames(*e, 1);
        ++in;
        ASSERT_LT(in, 2000);
    }
    // Two frames fewer than the way out, because the fade-in starts near 0.00995 and not at 0. A
    // distance to 1 that shrinks by the same factor falls below 0.01 after 872 steps.
    EXPECT_EQ(in, 872);
    EXPECT_EQ(p.fadeGain(), 1.0f);
    EXPECT_EQ(p.currentType(), 3);
}

TEST(EngineFade, EndsOnTheConfigurationLastRequested) {
    // atFrame counts inner frames from the start of the case, and the request is made just before
    // that frame runs. A full fade-out lasts 874 frames, so requests at 100, 300 or 500 land in
    // it, while 880 and 900 land in the fade-in.
    struct Step { int atFrame; int type; };
    struct Case { const char* name; std::vector<Step> steps; int expectedFinal; };
    const Case cases[] = {
        {"back before the bottom", {{0, 1}, {100, 0}}, 0},
        {"II to III III and back", {{0, 3}, {500, 0}}, 0},
        {"new target while fading out", {{0, 1}, {300, 2}}, 2},
        {"new request while fading in", {{0, 1}, {900, 2}}, 2},
        {"old configuration while fading in", {{0, 1}, {900, 0}}, 0},
        {"repeat of the target", {{0, 1}, {10, 1}, {880, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeEngine(44100.0f, 0);
        MurmexProbe p(*e);
        std::size_t next = 0;
        float gainAtRequest = -1;
        // The longest case needs fewer than 900 + 874 + 872 = 2646 frames, so the fade has long
        // come to rest when the final state is checked.
        for (int f = 0; f < 6000; ++f) {
            while (next < c.steps.size() && c.steps[next].atFrame == f) {
                e->setSpringType(c.steps[next].type);
                gainAtRequest = p.fadeGain();
                ++next;
            }
            // Read after any request for this frame and before the frame runs, so a 2 here and a 1
            // afterwards mean that the fade turned within this frame.
            const int stateBefore = p.fadeState();
            const float gainBefore = p.fadeGain();
            innerFrames(*e, 1);
            // A request while fading in turns the fade round from the gain reached.
            if (stateBefore == 2 && p.fadeState() == 1) {
                EXPECT_LT(p.fadeGain(), gainBefore);
            }
        }
        (void)gainAtRequest;
        EXPECT_EQ(p.currentType(), c.expectedFinal);
        EXPECT_EQ(p.targetType(), c.expectedFinal);
        EXPECT_EQ(p.fadeState(), 0);
        EXPECT_EQ(p.fadeGain(), 1.0f);
    }
}

TEST(EngineFade, FadeInTurnsIntoFadeOutFromTheGainReached) {
    auto e = makeEngine(44100.0f, 0);
    MurmexProbe p(*e);
    e->setSpringType(1);
    // 874 frames reach the switch and the next 100 are fade-in, which leaves the gain between the
    // two ends.
    innerFrames(*e, 874 + 100);
    ASSERT_EQ(p.fadeState(), 2);
    const float g = p.fadeGain();
    ASSERT_GT(g, 0.01f);
    e->setSpringType(2);
    innerFrames(*e, 1);
    EXPECT_EQ(p.fadeState(), 1);
    // The first frame after the request already takes a fade-out step, starting at g and not at 1.
    // The comparison is exact, so the order of the float operations and the guard around them
    // matter.
    EXPECT_EQ(p.fadeGain(), denormalGuard(g - float(1.0 - std::pow(0.1091012, 1.0 / 420.0)) * g));
}

TEST(EngineFade, ResumeEndsAPendingChangeWithoutFade) {
    auto e = makeEngine(44100.0f, 0);
    MurmexProbe p(*e);
    e->setSpringType(2);
    innerFrames(*e, 10);
    ASSERT_EQ(p.fadeState(), 1);
    e->suspend();
    EXPECT_EQ(p.fadeState(), 1);  // suspend leaves the fade alone
    e->resume();
    EXPECT_EQ(p.currentType(), 2);
    EXPECT_EQ(p.fadeState(), 0);
    EXPECT_EQ(p.fadeGain(), 1.0f);

    // A request not yet seen by the audio thread takes effect at resume too.
    e->setSpringType(1);
    e->resume();
    EXPECT_EQ(p.currentType(), 1);
    // Running frames shows that resume used up the request; one still pending would start a fade
    // here.
    innerFrames(*e, 5);
    EXPECT_EQ(p.fadeState(), 0);
}

TEST(EngineLifecycle, AfterSuspendAndResumeTheEngineIsSilent) {
    // No part of the old stream may come back after a suspend, in any configuration
    // and at any rate factor: the loops' two-sample states and the pre and post rings
    // are emptied along with the lines.
    for (float rate : {44100.0f, 96000.0f, 192000.0f}) {
        for (int type = 0; type < 4; ++type) {
            auto e = makeEngine(rate, type);
            Stereo in = testSignal(20000, testSeed(), rate);
            e->setMix(0.0f);
            e->resume();
            render(*e, Proc::Full, in);
            // Without a signal in the reverb before the suspend, silence after it would prove
            // nothing.
            ASSERT_GT(e->getWetLevel(), 0.0f);
            e->suspend();
            EXPECT_EQ(e->getDryLevel(), 0.0f);
            EXPECT_EQ(e->getWetLevel(), 0.0f);
            e->resume();
            // The input is all zeros, so whatever comes out was left in the engine. render fills
            // its output with NaN first, and a NaN fails the comparisons below, so an unwritten
            // sample is caught too.
            Stereo after = render(*e, Proc::Full, Stereo(20000));
            for (std::size_t n = 0; n < after.size(); ++n) {
                ASSERT_LT(std::fabs(after.l[n]), 1e-20f) << "rate " << rate << " type " << type << " frame " << n;
                ASSERT_LT(std::fabs(after.r[n]), 1e-20f) << "rate " << rate << " type " << type << " frame " << n;
            }
        }
    }
}

// A setting takes effect as it was requested: a repeated value applies again (the
// high-pass leaves its 10 Hz start for the 20 Hz it reads), and a damping requested
// before a rate change keeps the rate it was requested at, until the next setDamp.
TEST(EngineSettings, RequestsApplyAsTheyWereMade) {
    MurmexAlg e;
    MurmexProbe p(e);
    e.setHPF(20.0f);
    EXPECT_NEAR(p.hpfCoef(), 0.0033924, 0.5e-7);

    // Gives the expected coefficient from a lone spring: the rate is set first, so the damping is
    // computed at that rate.
    auto dampAt = [](float rate, float hz) {
        SingleSpringAlg s(11025.0f, 4.0f, 39.1f, 29.0f, 1.0f);
        s.setSampleRate(rate, rate);
        s.setHighDampFreq(hz);
        return SpringProbe(s).dampCoef();
    };
    const float f = static_cast<float>(400.0 * std::pow(12.5, 0.8));
    e.setDamp(0.8f);
    // No block runs between the two requests, so both are pending together and their order has to
    // survive until they are applied.
    e.setSampleRate(96000.0f);  // inner rate 12000
    e.resume();
    // At 96000 the host rate is twice the base rate, so these 8 samples make one inner frame,
    // enough for a block to apply the requests.
    innerFrames(e, 2);
    // At about 3017 Hz the coefficient is near 0.945 for 11025 and near 0.930 for 12000, so the
    // two rates cannot be mistaken for each other.
    EXPECT_EQ(SpringProbe(p.spring(3)).dampCoef(), dampAt(11025.0f, f));
    e.setDamp(0.8f);
    innerFrames(e, 2);
    EXPECT_EQ(SpringProbe(p.spring(3)).dampCoef(), dampAt(12000.0f, f));
}
