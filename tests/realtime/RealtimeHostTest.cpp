// The real-time rule checked, not assumed: the host's audio callback below is
// [[clang::nonblocking]], so RealtimeSanitizer stops the test at the first allocation,
// lock or system call anywhere inside it, the plug-in's code included. The callback
// automates parameters and processes blocks in every Quality x Mo/St x Type combination,
// with the spring-configuration fade running.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/host/HostTestSupport.h"

using namespace hosttest;

namespace {

struct Automation {
    int index;
    float value;
};

// The plug-in's entry points are plain function pointers; the sanitizer checks what
// they do at run time, which is the point of this test.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wfunction-effects"
void audioCallback(AEffect* fx, float** inputs, float** outputs, int frames, const Automation* automation,
                   int count) [[clang::nonblocking]] {
    for (int k = 0; k < count; ++k) fx->setParameter(fx, automation[k].index, automation[k].value);
    fx->processReplacing(fx, inputs, outputs, frames);
}

void allocatingCallback(volatile int** out) [[clang::nonblocking]] {
    *out = static_cast<int*>(std::malloc(64));
}
#pragma clang diagnostic pop

TEST(Realtime, TheSanitizerIsWatching) {
    EXPECT_DEATH(
        {
            volatile int* p = nullptr;
            allocatingCallback(&p);
            std::free(const_cast<int*>(p));
        },
        "RealtimeSanitizer");
}

TEST(Realtime, ProcessingAndAutomationNeverBlock) {
    auto p = startedInstance();
    AEffect* fx = p->effect();
    constexpr int kFrames = 256;
    std::vector<float> l(kFrames), r(kFrames), ol(kFrames), orr(kFrames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    const float types[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    int block = 0;
    for (float quality : {0.0f, 1.0f})
        for (float mono : {0.0f, 1.0f})
            for (int t = 0; t < 4; ++t) {
                // A new configuration starts a fade-out and fade-in of the reverb that runs
                // over the blocks below, while every other parameter moves too.
                const Automation change[] = {{24, quality}, {2, mono}, {3, types[t]}};
                for (int n = 0; n < 24; ++n, ++block) {
                    for (int i = 0; i < kFrames; ++i) {
                        l[static_cast<size_t>(i)] = std::sin(0.02f * static_cast<float>(i + kFrames * block));
                        r[static_cast<size_t>(i)] = (i == 0 && n % 8 == 0) ? 1.0f : 0.0f;
                    }
                    const float moving = static_cast<float>(n % 10) / 10.0f;
                    const Automation automation[] = {{0, 1.0f}, {1, n % 12 < 6 ? 0.0f : 1.0f}, {4, moving},
                                                     {5, moving}, {6, moving}, {7, moving}, {8, moving},
                                                     {10, 1.0f - moving}, {13, moving}, {14, moving},
                                                     {16, moving}, {17, moving}, {18, n % 2 ? 1.0f : 0.0f},
                                                     {19, moving}, {22, 0.5f}, {23, moving}, {9, 0.5f}, {40, 0.5f}};
                    if (n == 0) audioCallback(fx, in, out, kFrames, change, 3);
                    audioCallback(fx, in, out, kFrames, automation, static_cast<int>(std::size(automation)));
                    // Odd sizes and in-place buffers as hosts hand them over.
                    audioCallback(fx, in, in, 37, nullptr, 0);
                }
                for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(std::isfinite(ol[static_cast<size_t>(i)]));
            }
}

// While another thread loads chunks (and so holds the effect's state lock), the
// callback's parameter changes go ahead without it and without waiting.
TEST(Realtime, AutomationDuringChunkLoadsNeverBlocks) {
    auto p = startedInstance();
    AEffect* fx = p->effect();
    const std::vector<char> chunk = p->getChunk();
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load()) EXPECT_EQ(p->setChunk(chunk), 0);
    });
    constexpr int kFrames = 128;
    std::vector<float> l(kFrames, 0.1f), r(kFrames, -0.1f), ol(kFrames), orr(kFrames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    for (int n = 0; n < 400; ++n) {
        const float v = static_cast<float>(n % 10) / 10.0f;
        const Automation automation[] = {{1, n % 2 ? 1.0f : 0.0f}, {4, v}, {6, v}, {12, 1.0f - v}, {22, v}};
        audioCallback(fx, in, out, kFrames, automation, static_cast<int>(std::size(automation)));
    }
    stop.store(true);
    loader.join();
}

}  // namespace
