// Host threads at once, as hosts do: the audio thread processes while one thread automates
// parameters and another changes presets, renames and saves and restores the chunk. Run
// under ThreadSanitizer (label `concurrency`), any unsynchronised value is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
            // Refilled for each block, because input and output are the same buffers and
            // processing overwrites them.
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
            // Every third round goes back to the chunk saved before the threads started; the
            // others restore a snapshot taken while automation may be writing.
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
    // Only this thread ends by itself, after 60 rounds; the others loop until stop is set, so it
    // is joined first. All three use locals of this test by reference and must be joined before it
    // returns.
    presets.join();
    stop.store(true);
    automation.join();
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(p->getChunk().size(), 13489u);
}

}  // namespace

namespace {

// Seconds a storm lasts: a few in CI, longer when ZYL_STRESS_SECONDS asks.
double stormSeconds() {
    const char* env = std::getenv("ZYL_STRESS_SECONDS");
    const double s = env && *env ? std::strtod(env, nullptr) : 0.0;
    return s > 0.0 ? s : 3.0;
}

// No finite setting takes noise of +-0.5 anywhere near this: the loudest ones (every
// gain and the presence at the top) give peaks of about 22, twice that panned hard. A
// mix of two filter designs or of two sets of spring gains multiplies it by 1e5 and
// more within a block.
constexpr float kPeakBound = 1000.0f;

struct Noise {
    std::mt19937 rng;
    std::uniform_real_distribution<float> u{-0.5f, 0.5f};
    void fill(std::vector<float>& v) {
        for (float& x : v) x = u(rng);
    }
};

// n blocks of the same noise through an instance from a suspend and resume on.
std::vector<float> renderFromSilence(zylhost::PluginInstance& p, unsigned seed, int blocks) {
    p.suspend();
    p.resume();
    Noise noise{std::mt19937(seed)};
    std::vector<float> l(512), r(512), ol(512), orr(512), all;
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (int b = 0; b < blocks; ++b) {
        noise.fill(l);
        noise.fill(r);
        p.process(in, out, 512);
        all.insert(all.end(), ol.begin(), ol.end());
        all.insert(all.end(), orr.begin(), orr.end());
    }
    return all;
}

}  // namespace

// As a host drives an instance in a session: the audio thread processes 512-frame blocks
// of noise at 48 kHz and automates between them, a second thread moves parameters (half
// of its moves Presence and Select), a third loads saved chunks every 200 us, renames the
// program and saves the chunk. No block may burst, and once the threads stop the
// instance must be the one its own chunk restores: same values, same output bits.
TEST(Concurrency, SettingsStormLeavesNoBurstAndNoMix) {
    const unsigned seed = testSeed();
    const double seconds = stormSeconds();
    auto p = std::make_unique<zylhost::PluginInstance>(library());
    captureStderr([&] { ASSERT_TRUE(p->create()); });
    p->start(48000.0f, 512);
    AEffect* fx = p->effect();

    // Chunks saved earlier from the same plug-in, each with other values and preset.
    std::vector<std::vector<char>> saved;
    {
        std::mt19937 rng(seed + 7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 25; ++i) p->setParameter(i, u(rng));
            std::vector<char> c = p->getChunk();
            zylhost::setChunkCurrentPreset(c, k * 5);
            saved.push_back(c);
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, bursts{0}, loads{0};
    std::atomic<float> loudest{0.0f};
    std::thread audio([&] {
        std::mt19937 rng(seed + 1);
        std::uniform_int_distribution<int> index(0, 24);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        Noise noise{std::mt19937(seed + 2)};
        std::vector<float> l(512), r(512), ol(512), orr(512);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        float peak = 0.0f;
        while (!stop.load(std::memory_order_relaxed)) {
            for (int k = 0; k < 3; ++k) fx->setParameter(fx, index(rng), u(rng));
            noise.fill(l);
            noise.fill(r);
            fx->processReplacing(fx, in, out, 512);
            float blockPeak = 0.0f;
            for (int i = 0; i < 512; ++i) {
                const float m = std::max(std::fabs(ol[i]), std::fabs(orr[i]));
                blockPeak = std::isfinite(m) ? std::max(blockPeak, m) : INFINITY;
            }
            if (!(blockPeak < kPeakBound)) bursts.fetch_add(1, std::memory_order_relaxed);
            peak = std::max(peak, blockPeak);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        loudest.store(peak);
    });
    std::thread automation([&] {
        std::mt19937 rng(seed + 3);
        std::uniform_int_distribution<int> index(0, 24);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const int hot[] = {1, 6, 12};  // Select, Presence A, Presence B
        for (unsigned n = 0; !stop.load(std::memory_order_relaxed); ++n)
            fx->setParameter(fx, n % 2 ? hot[n / 2 % 3] : index(rng), u(rng));
    });
    std::thread loader([&] {
        std::mt19937 rng(seed + 4);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(saved.size()) - 1);
        char name[] = "Storm";
        for (unsigned n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            EXPECT_EQ(p->setChunk(saved[static_cast<size_t>(pick(rng))]), 0);
            loads.fetch_add(1, std::memory_order_relaxed);
            if (n % 7 == 0) fx->dispatcher(fx, effSetProgram, 0, 0, nullptr, 0.0f);
            if (n % 11 == 0) fx->dispatcher(fx, effSetProgramName, 0, 0, name, 0.0f);
            if (n % 13 == 0) (void)p->getChunk();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop.store(true);
    loader.join();
    automation.join();
    audio.join();
    std::printf("%ld blocks, %ld chunk loads, loudest block %g\n", blocks.load(), loads.load(),
                static_cast<double>(loudest.load()));
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(loads.load(), 0);
    EXPECT_EQ(bursts.load(), 0) << "blocks with a peak of " << kPeakBound << " or more, or not finite";

    const std::vector<char> chunk = p->getChunk();
    auto fresh = std::make_unique<zylhost::PluginInstance>(library());
    captureStderr([&] { ASSERT_TRUE(fresh->create()); });
    fresh->start(48000.0f, 512);
    ASSERT_EQ(fresh->setChunk(chunk), 0);
    // The dummy indices (9, 15, 20, 21) are in no chunk.
    for (int i = 0; i < 25; ++i) {
        if (i == 9 || i == 15 || i == 20 || i == 21) continue;
        EXPECT_EQ(p->getParameter(i), fresh->getParameter(i)) << "parameter " << i;
    }
    EXPECT_EQ(p->getChunk(), fresh->getChunk());
    EXPECT_TRUE(renderFromSilence(*p, seed, 40) == renderFromSilence(*fresh, seed, 40))
        << "the engine runs other settings than its own chunk restores";
}
