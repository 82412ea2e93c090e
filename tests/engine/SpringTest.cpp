// One spring: geometry, setting laws, the frame steps and their shared state.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "EngineStateProbe.h"
#include "tests/support/Seed.h"

namespace {

// Single springs are built from a table of times and dwell factors, set through their public
// setters, stepped frame by frame and inspected through SpringProbe. The three frame steps, full,
// low-CPU and light, work on the same delay lines, kernel rings and filter states, so several
// tests mix them or swap one for another in mid-tail. Other tests hold the setting laws to fixed
// figures and check that silence settles at tiny normal numbers and that clear and non-finite
// input leave a usable loop. Some settings depend on the rate in force when they are made, so the
// order of setter calls matters.
struct SpringRow {
    float time, dwell;
    int apDelay1, apDelay2, la11025, lb11025, la12000, lb12000;
};

// Spring times, dwell factors and the geometry they give.
const SpringRow kSpringTable[] = {
    {39.1f, 1.0f, 399, 101, 318, 20, 347, 22},
    {34.17f, 0.9f, 349, 88, 278, 18, 303, 19},
    {29.83f, 0.8f, 304, 77, 243, 15, 264, 17},
    {38.5f, 1.0f, 393, 99, 314, 20, 341, 22},
    {34.67f, 0.9f, 354, 89, 282, 18, 307, 20},
    {30.0f, 0.8f, 306, 77, 244, 15, 266, 17},
};

// All springs start at the design rate of 11025 Hz, and the row supplies only time and dwell. The
// index must lie in 0 to 5, as it is not checked.
std::unique_ptr<SingleSpringAlg> makeSpring(int i) {
    return std::make_unique<SingleSpringAlg>(11025.0f, 4.0f, kSpringTable[i].time, 29.0f, kSpringTable[i].dwell);
}

// Large values pass too: only zero, subnormals, infinities and NAN are refused. NAN gets past the
// first comparison and is caught by isfinite.
bool isNormalOrTinyNonZero(float v) { return v != 0.0f && std::fpclassify(v) != FP_SUBNORMAL && std::isfinite(v); }

} // namespace

TEST(SpringGeometry, PlacesLinesAtDesignRateAndReplacesThemForInnerRate) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto s = makeSpring(i);
        SpringProbe p(*s);
        const SpringRow& r = kSpringTable[i];
        EXPECT_EQ(p.apDelay1(), r.apDelay1);
        EXPECT_EQ(p.apDelay2(), r.apDelay2);
        EXPECT_EQ(p.lineDelayA(), r.la11025);
        EXPECT_EQ(p.lineDelayB(), r.lb11025);
        EXPECT_EQ(p.injectOffset(), 88);
        EXPECT_EQ(p.writeIndex(), 4095);
        EXPECT_EQ(p.apIndex(), 4095);
        EXPECT_EQ(p.kernelIndex(), 511);

        s->setSampleRate(48000.0f, 12000.0f);
        EXPECT_EQ(p.lineDelayA(), r.la12000);
        EXPECT_EQ(p.lineDelayB(), r.lb12000);
        // The offset stands for 8 ms: 88.2 samples at 11025 Hz, held as 88, then 96 at 12000 Hz
        // and 160 at 20000 Hz.
        EXPECT_EQ(p.injectOffset(), 96);
        EXPECT_EQ(p.apDelay1(), r.apDelay1);  // the diffusion delays keep their design-rate lengths
        EXPECT_EQ(p.apDelay2(), r.apDelay2);
        EXPECT_EQ(p.rate(), 12000.0f);

        s->setSampleRate(80000.0f, 20000.0f);
        EXPECT_EQ(p.injectOffset(), 160);
    }
    auto s0 = makeSpring(0);
    SpringProbe p0(*s0);
    s0->setSampleRate(48000.0f, 12000.0f);
    // 347 + 101 = 448 and, on the next line, 22 + 399 = 421: each line is paired with the other
    // diffusion delay.
    EXPECT_EQ(p0.lineDelayA() + p0.apDelay2(), 448);
    EXPECT_EQ(p0.lineDelayB() + p0.apDelay1(), 421);
}

TEST(SpringSettings, DefaultsAfterConstruction) {
    auto s = makeSpring(0);
    SpringProbe p(*s);
    // The starting gain does not come from the decay law, whose lowest value for this spring is
    // 0.5587 at setting 0.
    EXPECT_EQ(p.loopGain(), 0.5f);
    // This is the diffusion law 0.3 v^2 at v = 0.3, multiplied in the same order so that the
    // floats match exactly.
    EXPECT_EQ(p.diffusion(), 0.3f * 0.3f * 0.3f);
    EXPECT_NEAR(p.diffusion(), 0.027f, 1e-8f);
    EXPECT_EQ(p.highDampFreq(), 5000.0f);
    EXPECT_EQ(p.dwell(), 0.7071f);
}

// The logarithm of the gain is proportional to the spring's time, so a shorter spring loses less
// per round trip and all decay alike. From spring 0 to spring 2 at setting 0: 0.5587^(29.83 /
// 39.1) = 0.6414.
TEST(SpringSettings, LoopGainLaw) {
    struct Case { int spring; float v; double gain; };
    const Case cases[] = {
        {0, 0.0f, 0.5587}, {0, 0.5f, 0.8847}, {0, 1.0f, 0.9651},
        {2, 0.0f, 0.6414}, {2, 0.5f, 0.9108}, {2, 1.0f, 0.9733},
        {5, 0.5f, 0.91032},
    };
    for (const Case& c : cases) {
        auto s = makeSpring(c.spring);
        s->setDecay(c.v);
        EXPECT_NEAR(SpringProbe(*s).loopGain(), c.gain, 0.5e-4) << "spring " << c.spring << " v " << c.v;
    }
    auto s0 = makeSpring(0);
    s0->setDecay(0.5f);
    EXPECT_NEAR(SpringProbe(*s0).loopGain(), 0.88474, 0.5e-5);
}

TEST(SpringSettings, DampingLaw) {
    auto s = makeSpring(0);
    SpringProbe p(*s);
    s->setHighDampFreq(400.0f);
    // The coefficient is 1 - 0.005^(1.99996164 f / rate). For 400 Hz at 11025 Hz the exponent is
    // 0.07256 and the power 0.6808, which leaves 0.3192.
    EXPECT_NEAR(p.dampCoef(), 0.3192, 0.5e-4);
    s->setHighDampFreq(5000.0f);
    EXPECT_NEAR(p.dampCoef(), 0.9918, 0.5e-4);
    // One tenth of the way from 400 to 5000 Hz on a logarithmic scale, 12.5 being the ratio of the
    // two ends.
    const float f = static_cast<float>(400.0 * std::pow(12.5, 0.1));
    EXPECT_NEAR(f, 514.93, 0.005);
    s->setHighDampFreq(f);
    EXPECT_NEAR(p.dampCoef(), 0.3904, 0.5e-4);
    EXPECT_NEAR(p.dampCoef(), 0.39038, 0.5e-5);
    s->setSampleRate(48000.0f, 12000.0f);
    EXPECT_NEAR(p.dampCoef(), 0.39038, 0.5e-5);  // a rate change does not recompute it
    // Only setting the frequency again brings in the new rate, so a caller who changes the rate
    // must repeat this call to keep the same cutoff.
    s->setHighDampFreq(f);
    EXPECT_NEAR(p.dampCoef(), 0.3654, 0.5e-4);

    auto t = makeSpring(0);
    t->setHighDampFreq(6000.0f);
    // The frequency is limited to 0.49 of the spring's rate: 0.49 x 11025 = 5402.25.
    EXPECT_EQ(SpringProbe(*t).highDampFreq(), 5402.25f);
}

TEST(SpringSettings, DiffusionLaw) {
    auto s = makeSpring(0);
    s->setSpringDiffusion(1.0f);
    EXPECT_FLOAT_EQ(SpringProbe(*s).diffusion(), 0.3f);
    s->setSpringDiffusion(0.5f);
    EXPECT_EQ(SpringProbe(*s).diffusion(), 0.3f * 0.5f * 0.5f);
    s->setSpringDiffusion(0.0f);
    EXPECT_EQ(SpringProbe(*s).diffusion(), 0.0f);
}

TEST(SpringFrame, ImpulseReachesOutputAfterLineAAndDiffusionDelay) {
    auto s = makeSpring(0);
    SpringProbe p(*s);
    // With diffusion at 0 the all-pass stages act as plain delays, so the impulse arrives as one
    // clean first tap.
    s->setSpringDiffusion(0.0f);
    s->setDecay(0.5f);
    const float g = p.loopGain();
    float out = 0.0f;
    // Frame 331 agrees with spring 0's geometry: line A's 318, less the injection offset of 88,
    // plus the diffusion delay of 101.
    for (int n = 0; n <= 331; ++n) {
        s->processFrame(n == 0 ? 1.0f : 0.0f, &out);
        if (n < 331) {
            ASSERT_LT(std::fabs(out), 1e-24f) << "frame " << n;
        }
    }
    EXPECT_NEAR(out, -0.63 * p.K()[0] * g, 1e-9);
    EXPECT_NEAR(out, -0.000307, 0.5e-6);
}

TEST(SpringFrame, NewSpringFedZerosOutputsGuardResidues) {
    // Not one residue: the zeroed two-sample states give -5.758e-26 on some frames,
    // 4.58e-26 on others; tiny, never zero, never subnormal.
    auto s = makeSpring(0);
    // Starting at 1 makes an output that is never written fail the limit below.
    float out = 1.0f;
    int residues = 0;
    for (int n = 0; n < 2000; ++n) {
        s->processFrame(0.0f, &out);
        ASSERT_TRUE(isNormalOrTinyNonZero(out)) << n;
        ASSERT_LE(std::fabs(out), 1e-24f);
        // Counts the frames that give exactly this residue; at least one must, though others may
        // differ.
        residues += out == 4.581370412382873e-26f;
    }
    EXPECT_GT(residues, 0);
}

TEST(SpringFrame, SilenceAfterSoundSettlesAboveSubnormalsAndNeverAtZero) {
    // Each step gets a fresh spring with the same sound, so one step's tail cannot hide a fault in
    // another's.
    for (int step = 0; step < 3; ++step) {
        auto s = makeSpring(1);
        s->setDecay(0.5f);
        s->setHighDampFreq(2000.0f);
        s->setSpringDiffusion(0.7f);
        float out;
        for (int n = 0; n < 200; ++n) s->processFrame(n % 7 == 0 ? 0.5f : -0.1f, &out);
        for (int n = 0; n < 400000; ++n) {
            if (step == 0) s->processFrame(0.0f, &out);
            else if (step == 1) s->processFrameLowCPU(0.0f, &out);
            else s->processFrameLight(0.0f, &out);
            ASSERT_TRUE(isNormalOrTinyNonZero(out)) << "step " << step << " frame " << n << " " << out;
        }
        // Only the last frame is held to the residue level, because the time the tail takes to
        // fall is not fixed here.
        EXPECT_LE(std::fabs(out), 1e-24f) << step;
    }
}

TEST(SpringFrame, KernelRingsHoldEverySampleTwiceAndTheIndexCountsDown) {
    auto s = makeSpring(3);
    SpringProbe p(*s);
    s->setDecay(0.8f);
    s->setHighDampFreq(3000.0f);
    std::mt19937 rng(testSeed());
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int expected = 511;
    for (int n = 0; n < 1500; ++n) {
        float out;
        // The steps take turns on one spring, so each must store its samples in the rings and move
        // the index just as the others do.
        switch (n % 3) {
        case 0: s->processFrame(u(rng), &out); break;
        case 1: s->processFrameLowCPU(u(rng), &out); break;
        default: s->processFrameLight(u(rng), &out); break;
        }
        // Adding 511 modulo 512 is a step back by one: 511 becomes 510, and 0 becomes 511.
        expected = (expected + 511) & 511;
        ASSERT_EQ(p.kernelIndex(), expected);
        for (int i = 0; i < 512; ++i) {
            // The second copy lets a kernel read straight on from any index without wrapping: 448
            // taps from index 511 end at 958, inside the 1024 slots.
            ASSERT_EQ(p.kernelRingA()[i], p.kernelRingA()[i + 512]);
            ASSERT_EQ(p.kernelRingB()[i], p.kernelRingB()[i + 512]);
        }
    }
}

TEST(SpringFrame, LightStepIsTheFullStepWithAUnitTapAt224) {
    auto full = makeSpring(0);
    auto light = makeSpring(0);
    SpringProbe pf(*full);
    float* K = pf.kernelForTest();
    // The kernel is overwritten before the first frame, leaving a pure delay of half its 448 taps,
    // which is what the light step does without a convolution.
    for (int j = 0; j < 448; ++j) K[j] = j == 224 ? 1.0f : 0.0f;
    for (auto* s : {full.get(), light.get()}) {
        s->setDecay(0.9f);
        s->setHighDampFreq(1500.0f);
        s->setSpringDiffusion(0.6f);
    }
    std::mt19937 rng(testSeed());
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 0; n < 5000; ++n) {
        const float x = u(rng);
        float a, b;
        full->processFrame(x, &a);
        light->processFrameLight(x, &b);
        // The outputs must be bit-equal, as any rounding difference would be fed back and carried
        // through the remaining frames.
        ASSERT_EQ(a, b) << n;
    }
}

TEST(SpringFrame, SwitchingStepsContinuesTheTail) {
    auto a = makeSpring(0);
    auto b = makeSpring(0);
    for (auto* s : {a.get(), b.get()}) {
        s->setDecay(0.9f);
        s->setHighDampFreq(3000.0f);
    }
    float oa = 0, ob = 0;
    // Both springs first run the same step in lockstep, so that they hold identical state when b
    // changes over.
    for (int n = 0; n < 3000; ++n) {
        const float x = n < 20 ? 1.0f : 0.0f;
        a->processFrame(x, &oa);
        b->processFrame(x, &ob);
        ASSERT_EQ(oa, ob);
    }
    // From here b runs the low-CPU kernel on the same state: the tail goes on at the
    // same level, with the small difference of the shorter kernel.
    double ea = 0, eb = 0, ed = 0;
    for (int n = 0; n < 2000; ++n) {
        a->processFrame(0.0f, &oa);
        b->processFrameLowCPU(0.0f, &ob);
        ea += double(oa) * oa;
        eb += double(ob) * ob;
        // The energy of the difference is summed as well, since two tails of equal level could
        // still have drifted apart in shape.
        ed += double(oa - ob) * (oa - ob);
    }
    EXPECT_GT(ea, 1e-6);
    EXPECT_NEAR(eb / ea, 1.0, 0.1);
    EXPECT_LT(ed / ea, 0.05);
}

TEST(SpringState, ClearZeroesTheWholeLoopButKeepsIndices) {
    auto s = makeSpring(0);
    SpringProbe p(*s);
    s->setDecay(0.9f);
    s->setHighDampFreq(3000.0f);
    float out;
    // After 777 frames the kernel index stands at 246, away from its starting 511, so a clear that
    // reset it would be caught.
    for (int n = 0; n < 777; ++n) s->processFrame(n < 400 ? 0.3f : 0.0f, &out);
    const int k = p.kernelIndex();
    const int w = p.writeIndex();
    const float z1 = p.twoSample2()[0], z2 = p.twoSample2()[1];
    // Without a non-zero state here, the checks for zero after clear would prove nothing.
    ASSERT_NE(z1, 0.0f);
    s->clear();
    EXPECT_EQ(p.kernelIndex(), k);
    EXPECT_EQ(p.writeIndex(), w);
    (void)z2;
    EXPECT_EQ(p.twoSample2()[0], 0.0f);
    EXPECT_EQ(p.twoSample2()[1], 0.0f);
    EXPECT_EQ(p.twoSample1()[0], 0.0f);
    EXPECT_EQ(p.twoSample1()[1], 0.0f);
    // All 1024 slots are checked, both copies of the ring, because a leftover in either could be
    // read by a later frame.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(p.kernelRingA()[i], 0.0f);
    EXPECT_EQ(p.dampState(), 0.0f);
}

TEST(SpringState, NonFiniteStateDoesNotOutliveClearOrOneRoundTrip) {
    // clear drops non-finite two-sample states.
    auto s = makeSpring(0);
    SpringProbe p(*s);
    s->setDecay(0.5f);
    s->setHighDampFreq(1000.0f);
    // The bad values are planted straight into the filter states, so that clear is tested apart
    // from what the frame steps do with them.
    p.twoSample1()[1] = NAN;
    p.twoSample2()[0] = INFINITY;
    s->clear();
    EXPECT_EQ(p.twoSample1()[1], 0.0f);
    EXPECT_EQ(p.twoSample2()[0], 0.0f);

    // A non-finite input or state is gone once it has come round the loop.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        auto t = makeSpring(2);
        SpringProbe q(*t);
        // The highest decay setting gives this spring a loop gain of 0.9733, the hardest case for
        // anything left circulating.
        t->setDecay(1.0f);
        t->setHighDampFreq(2000.0f);
        float out;
        t->processFrame(bad, &out);
        int lastBad = -1;
        for (int n = 0; n < 5000; ++n) {
            t->processFrame(n < 100 ? 0.25f : 0.0f, &out);
            // The bad frame's own output is overwritten before this check, so frame 0 here is the
            // first one after it; lastBad stays at -1 if all are finite.
            if (!std::isfinite(out)) lastBad = n;
        }
        EXPECT_LT(lastBad, 0) << "the spring's own output never carries it";
        EXPECT_TRUE(std::isfinite(q.twoSample1()[0]) && std::isfinite(q.twoSample2()[0]));
        // And the spring still rings.
        t->processFrame(1.0f, &out);
        double e = 0;
        for (int n = 0; n < 3000; ++n) {
            t->processFrame(0.0f, &out);
            e += double(out) * out;
        }
        // Finite output alone could come from a loop that has gone silent, so the energy after a
        // fresh impulse must be well above the residues.
        EXPECT_GT(e, 1e-4);
    }
}
