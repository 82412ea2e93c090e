// Automation on another thread while the window opens, idles and closes on its own:
// no view is touched off the window's thread (a ThreadSanitizer run checks it), and
// once the automation stops an idle brings every control in step with the effect.
#include <atomic>
#include <random>
#include <thread>

#include "EditorTestSupport.h"
#include "tests/support/Seed.h"

namespace editor_test {
namespace {

TEST_F(EditorTest, AutomationDuringOpenAndCloseCycles) {
    const uint32_t seed = testSeed();
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> index(-2, 26);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (!stop.load(std::memory_order_relaxed)) {
            fx->setParameter(index(random), value(random));
            if ((random() & 63) == 0) fx->suspend();
        }
    });
    for (int cycle = 0; cycle < 40; ++cycle) {
        ASSERT_TRUE(editor->open(&parent));
        for (int i = 0; i < 5; ++i) editor->idle();
        editor->close();
    }
    ASSERT_TRUE(editor->open(&parent));
    for (int i = 0; i < 20; ++i) editor->idle();
    stop.store(true);
    automation.join();
    editor->idle();
    for (int tag : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 22, 23, 24})
        EXPECT_EQ(shown(tag), fx->getParameter(tag)) << tag;
}

}  // namespace
}  // namespace editor_test
