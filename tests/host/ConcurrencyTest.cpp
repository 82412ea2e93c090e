// Host threads at once, as hosts do: the audio thread processes while one thread automates
// parameters and another changes presets, renames and saves and restores the chunk. Run
// under ThreadSanitizer (label `concurrency`), any unsynchronised value is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/host/HostTestSupport.h"
#include "tests/support/Seed.h"

using namespace hosttest;

namespace {

TEST(Concurrency, AutomationPresetsAndChunksDuringProcessing) {
    const unsigned seed = testSeed();
    auto p = startedInstance();
    AEffect* fx = p->effect();
    const std::vector<char> factory = p->getChunk();
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};

    std::thread audio([&] {
        std::vector<float> l(128), r(128);
        float* io[2] = {l.data(), r.data()};
        for (unsigned n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            for (size_t i = 0; i < l.size(); ++i) {
                l[i] = std::sin(0.01f * static_cast<float>(i + n));
                r[i] = -l[i];
            }
            fx->processReplacing(fx, io, io, 128);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> index(0, 24);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (!stop.load(std::memory_order_relaxed)) {
            fx->setParameter(fx, index(rng), value(rng));
            (void)fx->getParameter(fx, index(rng));
        }
    });
    std::thread presets([&] {
        std::mt19937 rng(seed + 1);
        std::uniform_int_distribution<int> preset(0, 15);
        char text[64];
        for (int round = 0; round < 60; ++round) {
            std::vector<char> c = round % 3 == 0 ? factory : p->getChunk();
            zylhost::setChunkCurrentPreset(c, preset(rng));
            EXPECT_EQ(p->setChunk(c), 0);
            if (round % 5 == 0) {
                char name[] = "Renamed while running";
                fx->dispatcher(fx, effSetProgramName, 0, 0, name, 0.0f);
            }
            fx->dispatcher(fx, effGetParamDisplay, round % 25, 0, text, 0.0f);
            fx->dispatcher(fx, effGetProgramName, 0, 0, text, 0.0f);
        }
    });
    presets.join();
    stop.store(true);
    automation.join();
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(p->getChunk().size(), 13489u);
}

}  // namespace
