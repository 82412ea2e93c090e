#pragma once
// What the editor tests share: an effect with settable level meters on a host callback
// that records what the plug-in tells the host, and its window opened offscreen.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "editor/ZylMurmex2Editor.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/offscreen/OffscreenFrame.h"
#include "plugin/ZylMurmex2Effect.h"

namespace editor_test {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// The host side; thread-safe, as hosts take calls from any thread.
class HostRecord {
public:
    static HostRecord& get();
    void add(const HostCall& call);
    std::vector<HostCall> calls();
    void clear();
    // How many calls of `opcode` (for `index`, unless it is -1) arrived.
    int count(VstInt32 opcode, VstInt32 index = -1);
    // The values of the automation calls, in order.
    std::vector<float> automated(VstInt32 index);

private:
    std::mutex lock;
    std::vector<HostCall> log;
};

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt);

// The effect with its engine's meters replaced by values a test sets.
class MeteredEffect : public ZylMurmex2Effect {
public:
    MeteredEffect() : ZylMurmex2Effect(recordingHost) {}
    float getDryLevel() override { return dry.load(std::memory_order_relaxed); }
    float getWetLevel() override { return wet.load(std::memory_order_relaxed); }
    std::atomic<float> dry{0};
    std::atomic<float> wet{0};
};

constexpr VstInt32 kAutomate = 0;
constexpr VstInt32 kBeginEdit = 43;
constexpr VstInt32 kEndEdit = 44;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the window; the host record starts empty.
    void openWindow();
    void closeWindow() { editor->close(); }
    OffscreenFrame* screen() const { return OffscreenFrame::of(editor->getFrame()); }
    // The middle of the control showing parameter `tag`, in frame coordinates.
    CPoint centreOf(int tag) const;
    // The value the window's control of `tag` holds (the kit's value, not a knob's grid).
    float shown(int tag) const;

    OffscreenPlatformScope offscreen;
    std::unique_ptr<MeteredEffect> fx;
    ZylMurmex2Editor* editor = nullptr;
    int parent = 0;
};

}  // namespace editor_test
