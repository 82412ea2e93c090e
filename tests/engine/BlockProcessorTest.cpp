// The four block processors: routing, output stage, buffers and block cutting.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "EngineTestUtil.h"

namespace {

const float kRates[] = {44100.0f, 96000.0f, 192000.0f};  // factors 1, 2, 4

// Number of host frames per base sample: 1 up to 80 kHz, 2 above that and 4 above 160 kHz, so
// 96000 gives 2 and 192000 gives 4. The tests use it to predict group boundaries and the wet
// meter's clock.
int factorOf(float rate) { return rate > 160000 ? 4 : rate > 80000 ? 2 : 1; }

struct ProcRate {
    Proc proc;
    float rate;
};

// Pairs every processor with every rate, so a test that loops over the result covers each
// combination of routing and resampling factor.
std::vector<ProcRate> allProcRates() {
    std::vector<ProcRate> v;
    for (Proc p : kAllProcs)
        for (float r : kRates) v.push_back({p, r});
    return v;
}

std::string label(const ProcRate& c) { return std::string(procName(c.proc)) + "@" + std::to_string(int(c.rate)); }

// Compares from frame `from` to the end of `a`, so `b` must be at least as long. A failed ASSERT
// leaves only this helper; the calling test goes on with its next statement.
void expectBitsEqual(const Stereo& a, const Stereo& b, std::size_t from = 0) {
    for (std::size_t n = from; n < a.size(); ++n) {
        ASSERT_TRUE(bitsEqual(a.l[n], b.l[n])) << "left frame " << n << ": " << a.l[n] << " vs " << b.l[n];
        ASSERT_TRUE(bitsEqual(a.r[n], b.r[n])) << "right frame " << n << ": " << a.r[n] << " vs " << b.r[n];
    }
}

} // namespace

// ------------------------------------------------------------------ routing

TEST(Routing, EachConfigurationRunsItsSpringsWithItsGains) {
    // Rebuilds the routing from six separate springs and compares it with the engine bit for bit,
    // for each configuration with the normal and the low-CPU processing.
    for (int type = 0; type < 4; ++type) {
        for (bool lowCpu : {false, true}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(lowCpu);
            MurmexAlg e;
            MurmexProbe p(e);
            e.setDecay(0.8f);
            e.setDiffusion(0.4f);
            // Reference springs, built and set like the engine's.
            const float times[6] = {39.1f, 34.17f, 29.83f, 38.5f, 34.67f, 30.0f};
            const float dwells[6] = {1.0f, 0.9f, 0.8f, 1.0f, 0.9f, 0.8f};
            std::vector<std::unique_ptr<SingleSpringAlg>> ref;
            for (int i = 0; i < 6; ++i) {
                ref.push_back(std::make_unique<SingleSpringAlg>(11025.0f, 4.0f, times[i], 29.0f, dwells[i]));
                ref[i]->setDecay(0.8f);
                // 400 * 12.5^0.1 is about 515, on a scale that would reach 5000 at exponent 1. The
                // engine's own damping is not set in this test, so this has to match the value it
                // starts with.
                ref[i]->setHighDampFreq(float(400.0 * std::pow(12.5, 0.1)));
                ref[i]->setSpringDiffusion(0.4f);
            }
            std::mt19937 rng(testSeed() + type);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            for (int f = 0; f < 600; ++f) {
                // The right input is exactly zero on every third frame, and the gain halves at
                // frame 300, so both the zero-input case and a gain change in mid-stream are
                // compared.
                const float L = u(rng), R = f % 3 == 0 ? 0.0f : u(rng), g = f < 300 ? 1.0f : 0.5f;
                float wl, wr;
                ASSERT_TRUE(p.runSprings(lowCpu, type, L, R, g, wl, wr));
                // Which springs run fully, on which input.
                const bool full[4][6] = {{1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1}, {1, 1, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1}};
                // One row per configuration, one column per spring. In row 1, spring 3 takes L + R
                // and later feeds both outputs, while springs 4 and 5 keep the sides apart.
                const float in[4][6] = {{L, R, L, R, R, R}, {L, L, L, L + R, L, R}, {L, L, L, R, R, R}, {L, L, L, R, R, R}};
                float o[6];
                for (int i = 0; i < 6; ++i) {
                    // Springs outside the configuration are still advanced by the light version.
                    // Their outputs land in `o`, but no mix below reads them.
                    if (!full[type][i]) ref[i]->processFrameLight(in[type][i], &o[i]);
                    else if (lowCpu) ref[i]->processFrameLowCPU(in[type][i], &o[i]);
                    else ref[i]->processFrame(in[type][i], &o[i]);
                }
                float el, er;
                switch (type) {
                case 0:
                    // This case multiplies in double and rounds once, while the others work in
                    // float throughout. The comparison is bitwise, so precision and order of the
                    // operations are part of what is expected.
                    el = float(1.35 * double(g) * double(o[0]));
                    er = float(1.35 * double(g) * double(o[1]));
                    break;
                case 1:
                    // The shared spring enters at a quarter of its output. With g = 1, o[3] = 0.4
                    // and o[4] = 0.1 the left side is 1.1892 * (0.1 + 0.1) = 0.238.
                    el = 1.1892f * g * (0.25f * o[3] + o[4]);
                    er = 1.1892f * g * (0.25f * o[3] + o[5]);
                    break;
                case 2:
                    el = 1.1f * g * (o[0] + o[1]);
                    er = 1.1f * g * (o[3] + o[4]);
                    break;
                default:
                    el = 0.84f * g * (o[0] + o[1] + o[2]);
                    er = 0.84f * g * (o[3] + o[4] + o[5]);
                    break;
                }
                ASSERT_TRUE(bitsEqual(wl, el)) << "frame " << f;
                ASSERT_TRUE(bitsEqual(wr, er)) << "frame " << f;
            }
        }
    }
    MurmexAlg e;
    float wl = 7, wr = 7;
    // Type 4 is one past the last configuration: the call reports false and leaves the output at
    // the 7 it held before.
    EXPECT_FALSE(MurmexProbe(e).runSprings(false, 4, 1, 1, 1, wl, wr));
    EXPECT_EQ(wl, 7.0f);
}

// With the right input silent, energy on the right output can come only from a spring fed by the
// left. Type 1 has one, the spring that takes L + R; in the other types the springs of the right
// output take R alone.
TEST(Routing, LeftInputReachesTheRightWetChannelOnlyInConfigurationIII) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        auto e = makeEngine(44100.0f, type);
        e->setMix(0.0f);
        e->setSpread(1.0f);
        e->resume();
        Stereo in = testSignal(20000, testSeed());
        std::fill(in.r.begin(), in.r.end(), 0.0f);
        Stereo out = render(*e, Proc::Full, in);
        double el = 0, er = 0;
        for (std::size_t n = 0; n < out.size(); ++n) {
            el += double(out.l[n]) * out.l[n];
            er += double(out.r[n]) * out.r[n];
        }
        EXPECT_GT(el, 1.0);
        if (type == 1) {
            // Compared with the left energy, not with a fixed level, so the limit holds whatever
            // the test signal's loudness.
            EXPECT_GT(er, 0.01 * el);
        }
        else EXPECT_LT(er, 1e-30);
    }
}

// ------------------------------------------------------------------ output stage

TEST(OutputStage, DryPathIsExactWithDryOneAndWetZero) {
    for (const ProcRate& c : allProcRates()) {
        SCOPED_TRACE(label(c));
        auto e = makeEngine(c.rate, 3);
        e->setMix(1.0f);
        e->setOut(0.0f);
        // Called after the setters because the comparison is exact from frame 0: the gains must
        // already stand at their targets when the first block starts.
        e->resume();
        Stereo in = testSignal(6000, testSeed(), c.rate);
        Stereo out(in.size(), NAN);
        // The list is used over and over until the input is consumed. Blocks of 1 and 7 frames end
        // inside a group at factors 2 and 4, and 333 frames need several sub-blocks, so the dry
        // path is checked across all these cuts.
        run(*e, c.proc, in, out, {333, 64, 1, 7, 200});
        expectBitsEqual(out, in);
    }
}

// With both inputs equal, a mono processor must give what its stereo counterpart gives. The match
// is exact for neutral presence and trim; otherwise the gains are applied in a different order and
// rounding differs slightly.
TEST(OutputStage, MonoAndStereoAgreeOnEqualChannels) {
    for (bool lowCpu : {false, true}) {
        for (float rate : kRates) {
            for (int type = 0; type < 4; ++type) {
                SCOPED_TRACE(std::to_string(rate) + " type " + std::to_string(type) + (lowCpu ? " lowcpu" : ""));
                Stereo in = testSignal(12000, testSeed(), rate);
                in.r = in.l;
                // With presence 0 and trim 1 the two gain orders agree exactly.
                for (bool exact : {true, false}) {
                    auto s = makeEngine(rate, type);
                    auto m = makeEngine(rate, type);
                    for (auto* e : {s.get(), m.get()}) {
                        e->setPresence(exact ? 0.0f : 0.7f);
                        e->setTrimLevel(exact ? 1.0f : 1.3f);
                    }
                    Stereo a = render(*s, lowCpu ? Proc::LowCpu : Proc::Full, in);
                    Stereo b = render(*m, lowCpu ? Proc::MonoLowCpu : Proc::Mono, in);
                    if (exact) {
                        expectBitsEqual(a, b);
                    } else {
                        double peak = 0, maxDiff = 0;
                        for (std::size_t n = 0; n < a.size(); ++n) {
                            peak = std::max(peak, double(std::fabs(a.l[n])));
                            maxDiff = std::max(maxDiff, double(std::fabs(a.l[n] - b.l[n])));
                            maxDiff = std::max(maxDiff, double(std::fabs(a.r[n] - b.r[n])));
                        }
                        // The tolerance is relative to the peak, and the peak must exceed 0.1, so
                        // two silent outputs cannot pass as agreeing.
                        EXPECT_LT(maxDiff, 2e-6 * peak);
                        EXPECT_GT(peak, 0.1);
                    }
                }
            }
        }
    }
}

// Mix 0 takes the dry signal out, so the outputs show how the wet image is placed. The table
// covers the narrow image and both ends of pan and balance; the second part compares levels
// against an engine with untouched pan and balance.
TEST(OutputStage, SpreadPanAndBalance) {
    struct Case { float spread, pan; int panBal; const char* expect; };
    const Case cases[] = {
        {0.5f, 0.5f, 0, "equal"},      // mean on both sides
        {1.0f, 0.0f, 0, "right silent"},
        {1.0f, 0.0f, 1, "right silent"},
        {1.0f, 1.0f, 0, "left silent"},
        {1.0f, 1.0f, 1, "left silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expect) + " pan " + std::to_string(c.pan) + " bal " + std::to_string(c.panBal));
        auto e = makeEngine(44100.0f, 3);
        e->setMix(0.0f);
        e->setSpread(c.spread);
        e->setPan(c.pan);
        e->setPanBal(c.panBal);
        e->resume();
        Stereo in = testSignal(8000, testSeed());
        Stereo out = render(*e, Proc::Full, in);
        double el = 0;
        for (std::size_t n = 0; n < out.size(); ++n) {
            // Adds up both channels, so the check after the loop finds signal whichever side is
            // meant to be silent.
            el += double(out.l[n]) * out.l[n] + double(out.r[n]) * out.r[n];
            // Equal up to the dry gain's guard residue times the input.
            if (std::string(c.expect) == "equal") {
                ASSERT_NEAR(out.l[n], out.r[n], 1e-20f) << n;
            }
            if (std::string(c.expect) == "right silent") {
                ASSERT_LT(std::fabs(out.r[n]), 1e-20f) << n;
            }
            if (std::string(c.expect) == "left silent") {
                ASSERT_LT(std::fabs(out.l[n]), 1e-20f) << n;
            }
        }
        EXPECT_GT(el, 0.1);
    }

    // Balance at the left end doubles the left image; pan moves the right image over.
    auto ref = makeEngine(44100.0f, 3);
    auto bal = makeEngine(44100.0f, 3);
    auto pan = makeEngine(44100.0f, 3);
    for (auto* e : {ref.get(), bal.get(), pan.get()}) {
        e->setMix(0.0f);
        e->setSpread(1.0f);
    }
    bal->setPan(0.0f);
    bal->setPanBal(1);
    pan->setPan(0.0f);
    for (auto* e : {ref.get(), bal.get(), pan.get()}) e->resume();
    Stereo in = testSignal(8000, testSeed());
    Stereo r = render(*ref, Proc::Full, in), b = render(*bal, Proc::Full, in), p = render(*pan, Proc::Full, in);
    for (std::size_t n = 0; n < r.size(); ++n) {
        // If the reference frame is 0.3 left and 0.1 right, balance at the left end gives 0.6 on
        // the left, while pan gives 0.3 + 0.1 = 0.4. The tolerance has an absolute part for frames
        // near zero and a relative one for loud frames.
        ASSERT_NEAR(b.l[n], 2.0f * r.l[n], 1e-6f + 1e-6f * std::fabs(r.l[n])) << n;
        ASSERT_NEAR(p.l[n], r.l[n] + r.r[n], 1e-6f + 1e-6f * std::fabs(r.l[n] + r.r[n])) << n;
    }
}

// The wet gain is turned up on purpose: with the feed closed the springs get no signal, so even
// then the output must be the input.
TEST(OutputStage, FeedGatePassesTheDrySignalAndStopsNewInput) {
    auto e = makeEngine(44100.0f, 0);
    e->setMix(1.0f);
    e->setFeed(0);
    e->setOut(1.0f);
    e->resume();
    Stereo in = testSignal(8000, testSeed());
    Stereo out = render(*e, Proc::Full, in);
    for (std::size_t n = 0; n < in.size(); ++n) {
        // No new input: the wet part is only the guard residue's echo.
        ASSERT_NEAR(out.l[n], in.l[n], 1e-20f) << n;
    }
    // The meter confirms it from the inside: it would rise if the springs had been fed.
    EXPECT_EQ(e->getWetLevel() < 1e-20f, true);
}

// Mix 0 leaves practically only the wet signal in the separate outputs, so the single buffer has
// to hold their mean: 0.4 left and 0.2 right give 0.3.
TEST(OutputStage, OneOutputBufferHoldsDryRightPlusTheMeanWet) {
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        auto a = makeEngine(rate, 3);
        auto b = makeEngine(rate, 3);
        for (auto* e : {a.get(), b.get()}) {
            e->setMix(0.0f);
            e->resume();
        }
        Stereo in = testSignal(4000, testSeed(), rate);
        Stereo sep = render(*a, Proc::Full, in);
        std::vector<float> one(in.size(), NAN);
        float* ins[2] = {in.l.data(), in.r.data()};
        // The null second output selects the one-buffer case. The second engine is set up like the
        // first and gets the same input, so the output layout is the only difference.
        float* outs[2] = {one.data(), nullptr};
        b->processFastReplacing(ins, outs, int(in.size()), 1);
        for (std::size_t n = 0; n < in.size(); ++n)
            ASSERT_NEAR(one[n], (sep.l[n] + sep.r[n]) * 0.5f, 1e-7f + 1e-6f * std::fabs(sep.l[n])) << n;
        EXPECT_EQ(a->getWetLevel(), b->getWetLevel());  // the meter sees both sides
    }
}

// ------------------------------------------------------------------ buffers

TEST(Buffers, NullSecondInputTakesTheFirst) {
    for (const ProcRate& c : allProcRates()) {
        SCOPED_TRACE(label(c));
        auto a = makeEngine(c.rate, 1);
        auto b = makeEngine(c.rate, 1);
        Stereo in = testSignal(3000, testSeed(), c.rate);
        Stereo both(in.size());
        both.l = in.l;
        // The reference gets the left signal on both inputs explicitly, which is what the null
        // pointer below must amount to.
        both.r = in.l;
        Stereo ref = render(*a, c.proc, both, int(in.size()));
        Stereo out(in.size(), NAN);
        float* ins[2] = {in.l.data(), nullptr};
        float* outs[2] = {out.l.data(), out.r.data()};
        callProc(*b, c.proc, ins, outs, int(in.size()));
        expectBitsEqual(out, ref);
    }
}

// Input and output share the same memory here, so a processor that wrote a frame before it had
// read the input for it would differ from the reference.
TEST(Buffers, InPlaceProcessingEqualsSeparateBuffers) {
    for (const ProcRate& c : allProcRates()) {
        SCOPED_TRACE(label(c));
        auto a = makeEngine(c.rate, 2);
        auto b = makeEngine(c.rate, 2);
        Stereo in = testSignal(5000, testSeed(), c.rate);
        Stereo ref(in.size(), NAN);
        run(*a, c.proc, in, ref, {300, 77});
        Stereo buf = in;
        std::size_t pos = 0;
        for (int i = 0; pos < buf.size(); ++i) {
            // Repeats the reference's pattern of 300 and 77 frames. The cuts must match because
            // 377 is odd: the second block ends inside a group at factors 2 and 4, where a cut can
            // change the wet part. The last block is clipped, here to 99 frames.
            const int n = std::min<int>(i % 2 ? 77 : 300, int(buf.size() - pos));
            float* io[2] = {buf.l.data() + pos, buf.r.data() + pos};
            callProc(*b, c.proc, io, io, n);
            pos += n;
        }
        expectBitsEqual(buf, ref);
    }
}

// The sizes lie around the 64-frame sub-block and include odd ones. The engine is kept from one
// size to the next, so at factors 2 and 4 some calls start with an incomplete group left by the
// call before.
TEST(Buffers, EveryOutputFrameIsWritten) {
    for (const ProcRate& c : allProcRates()) {
        SCOPED_TRACE(label(c));
        auto e = makeEngine(c.rate, 3);
        for (int n : {1, 2, 3, 5, 7, 63, 64, 65, 129, 200, 513}) {
            Stereo in = testSignal(n, testSeed() + n, c.rate);
            // Filled with NaN, so a frame that the processor skips fails the isfinite check.
            Stereo out(n, NAN);
            float* ins[2] = {in.l.data(), in.r.data()};
            float* outs[2] = {out.l.data(), out.r.data()};
            callProc(*e, c.proc, ins, outs, n);
            for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << n << ":" << i;
        }
    }
}

TEST(Buffers, FrameCountsOfZeroOrLessTouchNothing) {
    for (Proc proc : kAllProcs) {
        SCOPED_TRACE(procName(proc));
        auto a = makeEngine(44100.0f, 3);
        auto b = makeEngine(44100.0f, 3);
        Stereo in = testSignal(2000, testSeed());
        // Both engines first run the same signal, so their springs ring and a disturbed state
        // would show in the comparison below.
        render(*a, proc, in);
        render(*b, proc, in);
        float sentinel[4] = {9, 9, 9, 9};
        // The same four floats serve as input and output, so any write shows up as a value other
        // than 9.
        float* ins[2] = {sentinel, sentinel};
        float* outs[2] = {sentinel, sentinel};
        callProc(*b, proc, ins, outs, 0);
        callProc(*b, proc, ins, outs, -5);
        for (float v : sentinel) EXPECT_EQ(v, 9.0f);
        expectBitsEqual(render(*a, proc, in), render(*b, proc, in));
        // Except: a pan target at the right end snaps the pan at the start of a call.
        b->setPan(1.0f);
        MurmexProbe p(*b);
        callProc(*b, proc, ins, outs, 0);
        // The pan has reached its target although the call had no frames to process.
        EXPECT_EQ(p.pan(), 1.0f);
    }
}

// ------------------------------------------------------------------ block cutting

TEST(BlockCuts, A200FrameBlockRunsAsSubBlocksOf64_64_64_8) {
    // The dry gain makes the cut visible. Cutting 200 frames as 100 and 100 would give sub-blocks
    // of 64, 36, 64 and 36, the gain would step at other frames and the outputs would differ.
    for (Proc proc : kAllProcs) {
        SCOPED_TRACE(procName(proc));
        auto a = makeEngine(44100.0f, 3);
        auto b = makeEngine(44100.0f, 3);
        // The dry gain is still moving: it steps once per sub-block.
        a->setMix(0.1f);
        b->setMix(0.1f);
        Stereo in = testSignal(2000, testSeed());
        Stereo x(in.size(), NAN), y(in.size(), NAN);
        // Both lists add up to 200 and repeat ten times over the 2000 frames.
        run(*a, proc, in, x, {200});
        run(*b, proc, in, y, {64, 64, 64, 8});
        expectBitsEqual(x, y);
    }
}

// At factors 2 and 4 the engine keeps an incomplete group for the next call: its
// state never depends on the cuts, and only the wet part of the frames of a group
// cut in two can differ from the uncut stream, by one small tap of the expansion
// filter times the step between two base samples.
TEST(BlockCuts, RandomBlockSizesMatchOneLongBlock) {
    // Seeded from testSeed, so with the same seed the cuts and signals repeat exactly.
    std::mt19937 rng(testSeed());
    for (const ProcRate& c : allProcRates()) {
        SCOPED_TRACE(label(c));
        const int factor = factorOf(c.rate);
        Stereo in = testSignal(30000, testSeed() + 1, c.rate);
        auto a = makeEngine(c.rate, 3);
        auto b = makeEngine(c.rate, 3);
        Stereo ref(in.size(), NAN), cut(in.size(), NAN);
        run(*a, c.proc, in, ref, {int(in.size())});

        // Random cuts, remembering the frames of groups split by them.
        std::vector<char> split(in.size(), 0);
        std::uniform_int_distribution<int> size(1, 700);
        std::vector<int> blocks;
        std::size_t pos = 0;
        while (pos < in.size()) {
            int n = size(rng);
            if (n > int(in.size() - pos)) n = int(in.size() - pos);
            blocks.push_back(n);
            pos += n;
            // Marks the frames of the group that this block leaves incomplete. At factor 4 and pos
            // 10 these are frames 8 and 9; frames 10 and 11 come with the next call, which
            // completes the group, so they must still match to the bit.
            if (pos % factor != 0)
                for (std::size_t f = pos - pos % factor; f < pos; ++f) split[f] = 1;
        }
        run(*b, c.proc, in, cut, blocks);

        double wetPeak = 0;
        // Taking away 0.8 times the input as the dry part leaves the wet signal. Its peak scales
        // the tolerance for split frames, since their error grows with the wet level.
        for (std::size_t n = 0; n < in.size(); ++n) wetPeak = std::max(wetPeak, double(std::fabs(ref.l[n] - 0.8f * in.l[n])));
        int splitFrames = 0;
        for (std::size_t n = 0; n < in.size(); ++n) {
            if (split[n]) {
                ++splitFrames;
                ASSERT_NEAR(cut.l[n], ref.l[n], 0.01 * wetPeak + 1e-6) << n;
                ASSERT_NEAR(cut.r[n], ref.r[n], 0.01 * wetPeak + 1e-6) << n;
            } else {
                ASSERT_TRUE(bitsEqual(cut.l[n], ref.l[n])) << "frame " << n;
                ASSERT_TRUE(bitsEqual(cut.r[n], ref.r[n])) << "frame " << n;
            }
        }
        // Makes sure that the random cuts did split groups, so the tolerant branch was really
        // used. At factor 1 each frame is a whole group and none can be marked.
        if (factor > 1) {
            EXPECT_GT(splitFrames, 0);
        }
        else EXPECT_EQ(splitFrames, 0);
        // The meters are compared exactly: they depend on the frames processed and not on where
        // the blocks ended.
        EXPECT_EQ(a->getDryLevel(), b->getDryLevel());
        EXPECT_EQ(a->getWetLevel(), b->getWetLevel());
        // The state is the same: the next block comes out alike to the bit.
        Stereo more = testSignal(3000, testSeed() + 2, c.rate);
        // 30000 is a multiple of 4, so both engines start this block on a group boundary and no
        // split frame needs a tolerance.
        expectBitsEqual(render(*a, c.proc, more, 3000), render(*b, c.proc, more, 3000));
    }
}

// Switches to the next processor on every 512-frame block and requires finite output. Then two
// engines excited alike by the full processor play out their tails, one on each kind of
// processing, and the energies are compared.
TEST(BlockCuts, ProcessorsShareTheStateAndMaySwitchBetweenBlocks) {
    auto a = makeEngine(44100.0f, 3);
    Stereo in = testSignal(20000, testSeed());
    Stereo out(in.size(), NAN);
    std::size_t pos = 0;
    int i = 0;
    std::vector<float> il, ir;
    while (pos < in.size()) {
        const int n = std::min<int>(512, int(in.size() - pos));
        float* ins[2] = {in.l.data() + pos, in.r.data() + pos};
        float* outs[2] = {out.l.data() + pos, out.r.data() + pos};
        callProc(*a, kAllProcs[i++ % 4], ins, outs, n);
        pos += n;
    }
    for (std::size_t n = 0; n < out.size(); ++n) ASSERT_TRUE(std::isfinite(out.l[n])) << n;
    // A tail started under the full processor goes on under the low-CPU one.
    Stereo silence(8000);
    auto b = makeEngine(44100.0f, 3);
    render(*b, Proc::Full, in);
    Stereo full = render(*b, Proc::Full, Stereo(2048));
    auto c = makeEngine(44100.0f, 3);
    render(*c, Proc::Full, in);
    // Both tails start from the same state and get the same silence, so any difference in energy
    // comes from the low-CPU processing.
    Stereo low = render(*c, Proc::LowCpu, Stereo(2048));
    double ef = 0, el = 0;
    for (std::size_t n = 0; n < full.size(); ++n) {
        ef += double(full.l[n]) * full.l[n];
        el += double(low.l[n]) * low.l[n];
    }
    // A tail with real energy is needed before dividing by it: for silence the ratio below would
    // mean nothing.
    EXPECT_GT(ef, 1e-3);
    // The low-CPU springs are an approximation, so the energy may differ by up to 15 percent and
    // the samples are not compared.
    EXPECT_NEAR(el / ef, 1.0, 0.15);
}

// ------------------------------------------------------------------ meters

TEST(Meters, PeakLawAndItsTwoClocks) {
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        const int factor = factorOf(rate);
        auto e = makeEngine(rate, 0);
        MurmexProbe p(*e);
        e->setMix(1.0f);
        e->setOut(0.0f);
        e->resume();
        Stereo in(4096);
        // A single loud frame on otherwise silent input. The dry meter takes the larger magnitude
        // of the two sides, 0.8 and not 0.3, and from then on only decays.
        in.l[0] = 0.8f;
        in.r[0] = -0.3f;
        // Preset by hand, as the wet gain is zero and nothing would raise this meter during the
        // run.
        p.setWetMeter(0.5f);
        render(*e, Proc::Full, in, 4096);
        float dry = 0.8f, wet = 0.5f;
        // The dry meter decays once per host frame: frame 0 sets the peak and the other 4095 each
        // multiply by 0.99. Rounding to float at every step is needed for the exact match; a
        // single power of 0.99 would round differently.
        for (int n = 1; n < 4096; ++n) dry = float(0.99 * double(dry));
        // The wet meter decays once per base sample, so 4096 times at factor 1 but 1024 times at
        // factor 4. It starts from the preset value, so the first sample already counts.
        for (int n = 0; n < 4096 / factor; ++n) wet = float(0.99 * double(wet));
        EXPECT_EQ(p.dryMeter(), dry);
        EXPECT_EQ(p.wetMeter(), wet);
    }
}
