// Mended faults: non-finite input, a clean engine after suspend and resume, and
// configuration requests that land while a fade ends.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"

namespace {

const float kRates[] = {44100.0f, 96000.0f, 192000.0f};

// Checks frames from up to but not including to, on both channels. bad receives the first
// offending frame and is left untouched when there is none.
bool allFinite(const Stereo& s, std::size_t from, std::size_t to, std::size_t* bad = nullptr) {
    for (std::size_t n = from; n < to; ++n)
        if (!std::isfinite(s.l[n]) || !std::isfinite(s.r[n])) {
            if (bad) *bad = n;
            return false;
        }
    return true;
}

// Sum of squares over both channels, kept in double so that small late samples still count beside
// large ones.
double energy(const Stereo& s, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t n = from; n < to; ++n) e += double(s.l[n]) * s.l[n] + double(s.r[n]) * s.r[n];
    return e;
}

} // namespace

// One bad sample goes into one channel of an otherwise ordinary signal, for each processor, rate,
// kind of value and channel: 4 x 3 x 3 x 2 = 72 runs, each on a new engine.
TEST(NonFiniteInput, OnlyTheFrameThatCarriesItIsNonFinite) {
    const float bads[] = {NAN, INFINITY, -INFINITY};
    for (Proc proc : kAllProcs) {
        for (float rate : kRates) {
            for (float bad : bads) {
                for (int channel = 0; channel < 2; ++channel) {
                    SCOPED_TRACE(std::string(procName(proc)) + " " + std::to_string(rate) + " " + std::to_string(bad) +
                                 " ch " + std::to_string(channel));
                    auto e = makeEngine(rate, 3);
                    Stereo in = testSignal(40000, testSeed(), rate);
                    // In blocks of 256 this is frame 23 of the block that starts at 9984, so good
                    // samples stand on both sides of the bad one within a single call.
                    const std::size_t at = 10007;
                    (channel ? in.r : in.l)[at] = bad;
                    Stereo out = render(*e, proc, in, 256);
                    std::size_t badFrame = 0;
                    // The two ranges meet around frame at and leave it out: what comes before and
                    // after must be finite, while the frame itself is not checked.
                    EXPECT_TRUE(allFinite(out, 0, at, &badFrame)) << badFrame;
                    EXPECT_TRUE(allFinite(out, at + 1, out.size(), &badFrame)) << badFrame;
                    // The reverb still answers: the wet level goes on after the sample.
                    EXPECT_TRUE(std::isfinite(e->getDryLevel()));
                    EXPECT_GT(e->getWetLevel(), 1e-3f);
                    EXPECT_LE(e->getWetLevel(), 1.0f);
                    // Frames 30000 to 39999, long after the bad sample: finite output alone would
                    // also be given by an engine that had fallen silent.
                    EXPECT_GT(energy(out, out.size() - 10000, out.size()), 1.0);
                }
            }
        }
    }
}

// Poisons the inner state of one engine directly through the probe, then asks that suspend and
// resume bring it to exactly the output of an engine that was never poisoned.
TEST(SuspendResume, GivesACleanEngineWhateverTheStateHeld) {
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        auto fresh = makeEngine(rate, 3);
        auto poisoned = makeEngine(rate, 3);
        MurmexProbe p(*poisoned);
        // Every kind of state that outlives a suspend or sits in the audio path.
        for (int i = 0; i < 6; ++i) {
            SpringProbe s(p.spring(i));
            s.twoSample1()[0] = NAN;
            s.twoSample2()[1] = INFINITY;
            s.lineA()[100] = NAN;
            s.dampState() = NAN;
        }
        p.preRingL()[3] = NAN;
        p.postRingR()[7] = -INFINITY;
        p.presenceStateL()[2] = NAN;
        p.hpfStateR() = INFINITY;
        p.outRingL()[5] = NAN;
        p.dryGain() = NAN;
        p.setDryMeter(INFINITY);
        p.setWetMeter(NAN);
        // The untouched engine goes through the same pair of calls, so the two differ only in what
        // their state held before.
        for (auto* e : {fresh.get(), poisoned.get()}) {
            e->suspend();
            e->resume();
        }
        EXPECT_EQ(poisoned->getDryLevel(), 0.0f);
        EXPECT_EQ(poisoned->getWetLevel(), 0.0f);
        Stereo in = testSignal(20000, testSeed(), rate);
        Stereo a = render(*fresh, Proc::Full, in);
        Stereo b = render(*poisoned, Proc::Full, in);
        // Compared by bits, so that even a zero of the other sign counts as a difference; the
        // first one ends the test and its frame is printed.
        for (std::size_t n = 0; n < a.size(); ++n)
            ASSERT_TRUE(bitsEqual(a.l[n], b.l[n]) && bitsEqual(a.r[n], b.r[n])) << n;
    }
}

TEST(SuspendResume, AfterANonFiniteInputTheEngineIsFiniteAndAudible) {
    for (Proc proc : kAllProcs) {
        SCOPED_TRACE(procName(proc));
        auto e = makeEngine(44100.0f, 1);
        Stereo in = testSignal(5000, testSeed());
        // The bad samples sit 1000 frames before the end, one per channel, so they have time to
        // spread through the state before the suspend.
        in.l[4000] = NAN;
        in.r[4001] = INFINITY;
        render(*e, proc, in);
        e->suspend();
        e->resume();
        Stereo next = testSignal(20000, testSeed() + 3);
        Stereo out = render(*e, proc, next);
        EXPECT_TRUE(allFinite(out, 0, out.size()));
        // Only the second half counts here, so sound at the very start cannot pass the test by
        // itself.
        EXPECT_GT(energy(out, 10000, 20000), 1.0);
    }
}

// Each case breaks one setting while the engine sounds, lets it run that way, then gives a finite
// value back without suspend or resume. The value given back may differ from makeEngine's: trim
// returns as 1.0, not 1.2. The lambdas capture nothing, which is what lets them stand in a table
// of plain function pointers.
TEST(NonFiniteSettings, TheEngineRecoversOnceTheSettingIsFiniteAgain) {
    struct Case { const char* name; void (*bad)(MurmexAlg&); void (*good)(MurmexAlg&); };
    const Case cases[] = {
        {"dry gain", [](MurmexAlg& e) { e.setMix(NAN); }, [](MurmexAlg& e) { e.setMix(0.8f); }},
        {"wet gain", [](MurmexAlg& e) { e.setOut(INFINITY); }, [](MurmexAlg& e) { e.setOut(0.9f); }},
        {"spread", [](MurmexAlg& e) { e.setSpread(NAN); }, [](MurmexAlg& e) { e.setSpread(0.9f); }},
        {"pan", [](MurmexAlg& e) { e.setPan(NAN); }, [](MurmexAlg& e) { e.setPan(0.5f); }},
        {"trim", [](MurmexAlg& e) { e.setTrimLevel(NAN); }, [](MurmexAlg& e) { e.setTrimLevel(1.0f); }},
        {"high-pass", [](MurmexAlg& e) { e.setHPF(NAN); }, [](MurmexAlg& e) { e.setHPF(40.0f); }},
        {"presence", [](MurmexAlg& e) { e.setPresence(NAN); }, [](MurmexAlg& e) { e.setPresence(0.3f); }},
        {"decay", [](MurmexAlg& e) { e.setDecay(NAN); }, [](MurmexAlg& e) { e.setDecay(0.7f); }},
        {"damping", [](MurmexAlg& e) { e.setDamp(NAN); }, [](MurmexAlg& e) { e.setDamp(0.6f); }},
        {"diffusion", [](MurmexAlg& e) { e.setDiffusion(INFINITY); }, [](MurmexAlg& e) { e.setDiffusion(0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeEngine(44100.0f, 3);
        Stereo in = testSignal(60000, testSeed());
        Stereo out(in.size(), NAN);
        // Fills the springs with sound first, so that the bad setting meets a running tail; this
        // output is not looked at.
        run(*e, Proc::Full, Stereo(in), out, {512});
        c.bad(*e);
        render(*e, Proc::Full, testSignal(5000, testSeed() + 4));
        c.good(*e);
        // Within a second the loop has gone round many times; after that, sound only.
        Stereo later = render(*e, Proc::Full, in);
        std::size_t bad = 0;
        // Frame 44100 is one second in at this rate, which leaves the last 15900 frames of the
        // 60000 to be checked.
        EXPECT_TRUE(allFinite(later, 44100, later.size(), &bad)) << bad;
        EXPECT_GT(energy(later, 44100, later.size()), 1.0);
    }
}

// Asks for configuration 2, then for 1 at a chosen moment of the fade this starts. The later
// request must win, and no fade may be left running.
TEST(ConfigurationRequests, ARequestAtAnyMomentOfAFadeIsNeverLost) {
    // Requests placed on every inner frame around both ends of a fade.
    for (int at : {872, 873, 874, 875, 876, 1742, 1744, 1745, 1746, 1747, 1748, 1750}) {
        SCOPED_TRACE(at);
        auto e = makeEngine(44100.0f, 0);
        MurmexProbe p(*e);
        // Four frames per call are one inner frame at this rate, so f counts inner frames. Both
        // channels share one input and one output buffer, as only the configuration state matters.
        std::vector<float> z(4), o(4);
        float* in[2] = {z.data(), z.data()};
        float* out[2] = {o.data(), o.data()};
        e->setSpringType(2);
        for (int f = 0; f < 5000; ++f) {
            if (f == at) e->setSpringType(1);
            e->processFastReplacing(in, out, 4, 1);
        }
        EXPECT_EQ(p.currentType(), 1);
        EXPECT_EQ(p.fadeState(), 0);
        // And later requests for the same or another configuration still work.
        e->setSpringType(1);
        // Follows the repeated request with no processing between them, so a request for the
        // current configuration must not block the next one.
        e->setSpringType(3);
        // 2000 calls outlast a whole fade, whose end the list above places near 1746.
        for (int f = 0; f < 2000; ++f) e->processFastReplacing(in, out, 4, 1);
        EXPECT_EQ(p.currentType(), 3);
        EXPECT_EQ(p.fadeState(), 0);
    }
}
