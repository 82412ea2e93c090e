// Automation, program renames and chunk restores on other threads while the window opens,
// idles and closes on its own: no view is touched off the window's thread (a
// ThreadSanitizer run checks it), and once they stop an idle brings every control and the
// preset strip in step with the effect.
#include <atomic>
#include <random>
#include <thread>

#include "EditorTestSupport.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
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

TEST_F(EditorTest, RenamesAndChunkRestoresDuringOpenAndCloseCycles) {
    const uint32_t seed = testSeed();
    // Two chunks to restore: the factory bank on preset 4, and the same renamed on 11.
    auto chunkOf = [&] {
        void* data = nullptr;
        const VstInt32 size = fx->getChunk(&data, false);
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    };
    fx->setPresetNo(4);
    const std::vector<char> first = chunkOf();
    fx->setPresetNo(11);
    for (int p = 0; p < 16; ++p) {
        char name[24];
        std::snprintf(name, sizeof name, "Restored %d", p);
        zyl::setNameText(fx->getPresets()[p], name);
    }
    const std::vector<char> second = chunkOf();

    std::atomic<bool> stop{false};
    std::thread host([&] {
        std::mt19937 random(seed);
        while (!stop.load(std::memory_order_relaxed)) {
            if (random() & 1) {
                char name[32];
                std::snprintf(name, sizeof name, "Host name %u", static_cast<unsigned>(random() % 1000));
                fx->setProgramName(name);
            } else {
                std::vector<char> chunk = (random() & 2) ? first : second;
                fx->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), false);
            }
        }
    });
    for (int cycle = 0; cycle < 30; ++cycle) {
        ASSERT_TRUE(editor->open(&parent));
        for (int i = 0; i < 5; ++i) editor->idle();
        editor->close();
        editor->idle();
    }
    ASSERT_TRUE(editor->open(&parent));
    for (int i = 0; i < 10; ++i) editor->idle();
    stop.store(true);
    host.join();
    editor->idle();
    const int current = static_cast<int>(fx->getPresetNo());
    EXPECT_EQ(editor->getPresetMenu()->getCurrentIndex(), current);
    for (int p = 0; p < 16; ++p) {
        char name[25];
        zyl::readNameText(fx->getPresets()[p], name);
        EXPECT_STREQ(editor->getPresetMenu()->getEntry(p)->getTitle(), name) << p;
        if (p == current) {
            EXPECT_STREQ(editor->getPresetNameEdit()->getText(), name);
        }
    }
}

}  // namespace
}  // namespace editor_test
