// Setters and meters on one thread while another processes: clean under
// ThreadSanitizer, and the configuration last requested is the one that runs.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineTestUtil.h"

// The audio thread renders one fixed signal over and over while this thread calls setters and
// reads meters with no lock of its own around the engine. The engine, the probe and the two
// atomics outlive the audio thread because it is joined before the loop body ends.
TEST(EngineThreads, SettersWhileProcessing) {
    for (Proc proc : kAllProcs) {
        SCOPED_TRACE(procName(proc));
        auto e = makeEngine(96000.0f, 0);
        MurmexProbe p(*e);
        std::atomic<bool> stop{false};
        std::atomic<int> blocks{0};
        std::mt19937 rng(testSeed());
        const int lastType = 2;

        std::thread audio([&] {
            Stereo in = testSignal(4096, testSeed(), 96000.0f);
            Stereo out(in.size());
            float* ins[2] = {in.l.data(), in.r.data()};
            float* outs[2] = {out.l.data(), out.r.data()};
            while (!stop.load()) {
                callProc(*e, proc, ins, outs, 257);
                blocks.fetch_add(1);
            }
        });

        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        float meters = 0;
        for (int i = 0; i < 3000; ++i) {
            // The distribution is half-open, but float rounding can still yield 1.0, and the mask
            // then folds 4 back to 0. A draw of 0.8 gives 3.2 and so type 3.
            e->setSpringType(int(u(rng) * 4) & 3);
            e->setMix(u(rng));
            e->setOut(u(rng));
            e->setSpread(0.5f + 0.5f * u(rng));
            e->setPan(u(rng));
            e->setPanBal(i & 1);
            e->setFeed(i % 5 != 0);
            e->setTrimLevel(2 * u(rng));
            e->setHPF(20 + 200 * u(rng));
            e->setPresence(u(rng));
            e->setDamp(u(rng));
            e->setDecay(u(rng));
            e->setDiffusion(u(rng));
            e->setMonoStereo(i & 1);
            meters += e->getDryLevel() + e->getWetLevel() + e->getLeftMeter();
            if (i % 100 == 0) std::this_thread::yield();
        }
        e->setSpringType(lastType);
        // The count is read after the last request, so the wait covers blocks that finish later.
        // 200 blocks of 257 frames are 51,400 frames, or 6,425 inner frames of eight samples at 96
        // kHz, far more than a fade out and in.
        const int seen = blocks.load();
        // Let the audio thread run through a whole fade after the last request.
        while (blocks.load() < seen + 200) std::this_thread::yield();
        stop = true;
        // Joining first orders the audio thread's writes before the probe reads below, which take
        // no lock.
        audio.join();
        EXPECT_EQ(p.currentType(), lastType);
        EXPECT_EQ(p.fadeState(), 0);
        // A single NaN or infinity read from a meter stays in the sum, so one check at the end
        // covers all the reads.
        EXPECT_TRUE(std::isfinite(meters));
    }
}
