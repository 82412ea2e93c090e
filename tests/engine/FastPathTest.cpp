// The live block processors against the straightforward ones, bit for bit:
// every processor, configuration and rate, random block sizes, settings changed
// between blocks, processor switches, configuration fades, suspend and resume,
// long runs; at every vector level this processor has.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "EngineTestUtil.h"
#include "engine/simd/Isa.h"
#include "engine/simd/Kernels.h"

namespace {

using zyl::simd::Isa;

// Bits equal, or both NaN (the engine never makes a NaN from finite input).
bool sameSample(float a, float b) { return bitsEqual(a, b) || (a != a && b != b); }

class Twins {
public:
    explicit Twins(Isa isa) {
        zyl::simd::preferIsa(isa);
        ref = std::make_unique<straightforward::MurmexAlg>();
        fast = std::make_unique<MurmexAlg>();
        zyl::simd::preferIsa(zyl::simd::detectIsa());
    }
    template <class F>
    void both(F f) {
        f(static_cast<MurmexAlg&>(*ref));
        f(*fast);
    }
    // Runs one block through both; returns the first differing frame or -1.
    int block(Proc p, const float* l, const float* r, int n, bool sameBuffers = false) {
        std::vector<float> a(l, l + n), b(r, r + n), c(l, l + n), d(r, r + n);
        float* inRef[2] = {a.data(), b.data()};
        float* inFast[2] = {c.data(), d.data()};
        // In place, or one output buffer for both channels.
        float* outRef[2] = {a.data(), sameBuffers ? a.data() : b.data()};
        float* outFast[2] = {c.data(), sameBuffers ? c.data() : d.data()};
        callProc(*ref, p, inRef, outRef, n);
        callProc(*fast, p, inFast, outFast, n);
        for (int i = 0; i < n; ++i)
            if (!sameSample(a[i], c[i]) || !sameSample(b[i], d[i])) return i;
        if (!bitsEqual(ref->getDryLevel(), fast->getDryLevel()) || !bitsEqual(ref->getWetLevel(), fast->getWetLevel()))
            return n;
        return -1;
    }
    std::unique_ptr<straightforward::MurmexAlg> ref;
    std::unique_ptr<MurmexAlg> fast;
};

std::vector<Isa> levels() {
    std::vector<Isa> v{Isa::Sse2};
    if (zyl::simd::isaSupported(Isa::Avx2)) v.push_back(Isa::Avx2);
    if (zyl::simd::isaSupported(Isa::Avx512)) v.push_back(Isa::Avx512);
    return v;
}

const float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 62500.0f};

void setUp(Twins& t, float rate, int type) {
    t.both([&](MurmexAlg& e) {
        e.setSpringType(type);
        e.setDecay(0.8f);
        e.setDamp(0.6f);
        e.setDiffusion(0.5f);
        e.setHPF(40.0f);
        e.setPresence(0.3f);
        e.setTrimLevel(1.2f);
        e.setMix(0.8f);
        e.setOut(0.9f);
        e.setSpread(0.9f);
        e.suspend();
        e.setSampleRate(rate);
        e.resume();
    });
}

// One random setting change, the same on both engines.
void randomSetting(Twins& t, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float v = u(rng);
    switch (rng() % 14) {
    case 0: t.both([&](MurmexAlg& e) { e.setMix(v); }); break;
    case 1: t.both([&](MurmexAlg& e) { e.setOut(2 * v); }); break;
    case 2: t.both([&](MurmexAlg& e) { e.setSpread(0.5f + 0.5f * v); }); break;
    case 3: t.both([&](MurmexAlg& e) { e.setPan(v < 0.1f ? 1.0f : v); }); break;
    case 4: t.both([&](MurmexAlg& e) { e.setPanBal(v < 0.5f); }); break;
    case 5: t.both([&](MurmexAlg& e) { e.setTrimLevel(4 * v); }); break;
    case 6: t.both([&](MurmexAlg& e) { e.setHPF(20 + 500 * v); }); break;
    case 7: t.both([&](MurmexAlg& e) { e.setPresence(v); }); break;
    case 8: t.both([&](MurmexAlg& e) { e.setDamp(v); }); break;
    case 9: t.both([&](MurmexAlg& e) { e.setDecay(v); }); break;
    case 10: t.both([&](MurmexAlg& e) { e.setDiffusion(v); }); break;
    case 11: t.both([&](MurmexAlg& e) { e.setFeed(v < 0.8f); }); break;
    default: {
        const int type = int(rng() % 4);
        t.both([&](MurmexAlg& e) { e.setSpringType(type); });
        break;
    }
    }
}

struct Case {
    Proc proc;
    int type;
    float rate;
};

std::string caseName(const Case& c, Isa isa) {
    return std::string(procName(c.proc)) + "/" + std::to_string(c.type) + "/" + std::to_string(int(c.rate)) + "/" +
           zyl::simd::isaName(isa);
}

// Random blocks (1..700 frames, a fifth of them tiny) with a setting change
// before some of them.
void runStream(Twins& t, const Case& c, const Stereo& in, std::mt19937& rng, bool changes, bool switchProcs,
               const std::string& name) {
    std::size_t pos = 0;
    Proc p = c.proc;
    while (pos < in.size()) {
        int n = rng() % 5 == 0 ? 1 + int(rng() % 7) : 1 + int(rng() % 700);
        if (n > int(in.size() - pos)) n = int(in.size() - pos);
        if (changes && rng() % 3 == 0) randomSetting(t, rng);
        if (switchProcs && rng() % 6 == 0) p = kAllProcs[rng() % 4];
        const bool sameBuffers = rng() % 16 == 0;
        const int bad = t.block(p, in.l.data() + pos, in.r.data() + pos, n, sameBuffers);
        ASSERT_EQ(bad, -1) << name << " at frame " << pos << " of a block of " << n << " (" << procName(p) << ")";
        pos += n;
    }
}

TEST(FastPath, EveryProcessorConfigurationAndRate) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels())
        for (Proc proc : kAllProcs)
            for (int type = 0; type < 4; ++type)
                for (float rate : kRates) {
                    const Case c{proc, type, rate};
                    std::mt19937 rng(seed ^ (unsigned(proc) * 977u + unsigned(type) * 131u + unsigned(rate)));
                    Twins t(isa);
                    setUp(t, rate, type);
                    const Stereo in = testSignal(std::size_t(rate * 0.4f), rng());
                    runStream(t, c, in, rng, false, false, caseName(c, isa));
                    if (HasFatalFailure()) return;
                }
}

TEST(FastPath, SettingsProcessorsAndConfigurationsChangingMidStream) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels())
        for (float rate : kRates) {
            const Case c{Proc::Full, 3, rate};
            std::mt19937 rng(seed + unsigned(rate));
            Twins t(isa);
            setUp(t, rate, int(rng() % 4));
            const Stereo in = testSignal(std::size_t(rate * 3.0f), rng(), rate);
            runStream(t, c, in, rng, true, true, caseName(c, isa));
            if (HasFatalFailure()) return;
        }
}

// Suspend, resume and rate changes between blocks, with the tail running.
TEST(FastPath, SuspendResumeAndRateChanges) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels()) {
        std::mt19937 rng(seed * 7u + 1u);
        Twins t(isa);
        setUp(t, 48000.0f, 3);
        for (int round = 0; round < 12; ++round) {
            const float rate = kRates[rng() % 7];
            const bool suspendFirst = rng() % 2 == 0;
            t.both([&](MurmexAlg& e) {
                if (suspendFirst) e.suspend();
                e.setSampleRate(rate);
                e.resume();
            });
            const Case c{kAllProcs[rng() % 4], int(rng() % 4), rate};
            const Stereo in = testSignal(std::size_t(rate * 0.3f), rng(), rate);
            runStream(t, c, in, rng, true, true, caseName(c, isa) + "/round" + std::to_string(round));
            if (HasFatalFailure()) return;
        }
    }
}

// A long run: minutes of input at the lowest and a middle rate, with rare
// changes, so that every ring and index wraps many times.
TEST(FastPath, LongRun) {
    const std::uint32_t seed = testSeed();
    for (float rate : {44100.0f, 96000.0f}) {
        std::mt19937 rng(seed + 99u);
        Twins t(zyl::simd::detectIsa());
        setUp(t, rate, 3);
        const Stereo in = testSignal(std::size_t(rate * 20.0f), rng(), rate);
        const Case c{Proc::Full, 3, rate};
        runStream(t, c, in, rng, false, true, caseName(c, zyl::simd::detectIsa()) + "/long");
        if (HasFatalFailure()) return;
    }
}

// Extreme input: huge, tiny, subnormal and non-finite samples.
TEST(FastPath, ExtremeInput) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels()) {
        std::mt19937 rng(seed + 5u);
        Twins t(isa);
        setUp(t, 48000.0f, 3);
        Stereo in = testSignal(48000, rng());
        const float specials[] = {3e38f, -3e38f, 1e-40f, -0.0f, 0.0f, INFINITY, -INFINITY, NAN, 1e30f, 1e-30f};
        for (std::size_t n = 0; n < in.size(); n += 1 + rng() % 3000) {
            in.l[n] = specials[rng() % 10];
            in.r[n] = specials[rng() % 10];
        }
        for (std::size_t n = 20000; n < 30000; ++n) in.l[n] = in.r[n] = 0.0f;  // silence: the guard's small path
        const Case c{Proc::Full, 3, 48000.0f};
        runStream(t, c, in, rng, true, true, caseName(c, isa) + "/extreme");
        if (HasFatalFailure()) return;
    }
}

// Inputs so large that sums inside the springs overflow: in "III" spring S3
// takes L + R, which is infinite for two channels near the largest float. The
// rings then hold infinities until the spring starts afresh.
TEST(FastPath, OverflowInsideTheSprings) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels())
        for (Proc proc : {Proc::Full, Proc::LowCpu})
            for (int type : {1, 3}) {
                std::mt19937 rng(seed + 3u);
                Twins t(isa);
                setUp(t, 48000.0f, type);
                t.both([](MurmexAlg& e) { e.setPresence(0.0f); e.setTrimLevel(1.0f); e.setHPF(20.0f); });
                Stereo in = testSignal(48000, rng());
                for (int burst = 0; burst < 4; ++burst) {
                    const std::size_t at = 4000 + burst * 11000 + rng() % 1000;
                    for (std::size_t n = at; n < at + 300 + rng() % 600; ++n) in.l[n] = in.r[n] = (n & 64) ? 3.3e38f : -3.3e38f;
                }
                const Case c{proc, type, 48000.0f};
                runStream(t, c, in, rng, false, false, caseName(c, isa) + "/overflow");
                if (HasFatalFailure()) return;
            }
}

// A burst, then silence long enough for every state to die down through the
// small magnitudes where the denormal guard moves values, to its residue.
TEST(FastPath, TailDyingIntoTheGuardResidue) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels())
        for (Proc proc : kAllProcs) {
            std::mt19937 rng(seed + 11u);
            Twins t(isa);
            setUp(t, 44100.0f, 3);
            t.both([](MurmexAlg& e) {
                e.setDecay(0.0f);
                e.setDamp(0.0f);
            });
            Stereo in(44100 * 6);
            const Stereo burst = testSignal(4410, rng());
            std::copy(burst.l.begin(), burst.l.end(), in.l.begin());
            std::copy(burst.r.begin(), burst.r.end(), in.r.begin());
            const Case c{proc, 3, 44100.0f};
            runStream(t, c, in, rng, false, false, caseName(c, isa) + "/tail");
            if (HasFatalFailure()) return;
        }
}

// Meter readings through levels that fall steadily past the smallest normal
// float to zero, with lone clicks: each reading's decay races the magnitudes
// that follow it, across the whole range.
TEST(FastPath, MetersThroughFallingLevels) {
    const std::uint32_t seed = testSeed();
    for (Isa isa : levels())
        for (Proc proc : {Proc::Full, Proc::MonoLowCpu}) {
            std::mt19937 rng(seed + 13u);
            Twins t(isa);
            setUp(t, 48000.0f, 0);
            Stereo in = testSignal(48000 * 2, rng());
            for (std::size_t n = 0; n < in.size(); ++n) {
                const float level = std::exp2(-160.0f * float(n) / float(in.size()));
                in.l[n] *= level;
                in.r[n] *= level * 0.5f;
                if (rng() % 4000 == 0) in.l[n] = in.r[n] = 8.0f * level;
            }
            const Case c{proc, 0, 48000.0f};
            runStream(t, c, in, rng, false, false, caseName(c, isa) + "/meters");
            if (HasFatalFailure()) return;
            // Subnormal input: there a reading stops decaying (0.99 x 50 ulps
            // rounds back to 50), so a click holds the meter above what follows.
            const float ulp = 1.4e-45f;
            for (std::size_t n = 0; n < in.size(); ++n) {
                in.l[n] = float(rng() % 40) * ulp;
                in.r[n] = rng() % 700 == 0 ? float(60 + rng() % 200) * ulp : 0.0f;
            }
            runStream(t, c, in, rng, false, false, caseName(c, isa) + "/subnormal-meters");
            if (HasFatalFailure()) return;
        }
}

} // namespace
