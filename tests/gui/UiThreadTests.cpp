// The frame's [ui thread] assertions: its idle, its close and the backend's events pass
// on the thread that made the frame and end the process on any other. Built only where
// assertions are compiled in (debug and sanitizer builds).
#include <thread>

#include "KitTestSupport.h"

namespace {

class UiThreadCheck : public OffscreenFrameTest {
protected:
    void SetUp() override {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        openFrame();
    }
    // Runs f on a thread of its own and waits for it.
    template <typename F>
    static void elsewhere(F f) {
        std::thread(f).join();
    }
};

TEST_F(UiThreadCheck, TheFramesOwnThreadPasses) {
    frame->handleIdle();
    screen->press(CPoint(10, 10));
    screen->release(CPoint(10, 10));
    screen->scroll(CPoint(10, 10), 4);
    frame->handleIdle();
    EXPECT_GE(screen->getPaintCount(), 1);
}

TEST_F(UiThreadCheck, IdleOnAnotherThreadEndsTheProcess) {
    EXPECT_DEATH(elsewhere([this] { frame->handleIdle(); }), "ui thread");
}

TEST_F(UiThreadCheck, AnEventOnAnotherThreadEndsTheProcess) {
    EXPECT_DEATH(elsewhere([this] { screen->press(CPoint(10, 10)); }), "ui thread");
}

TEST_F(UiThreadCheck, CloseOnAnotherThreadEndsTheProcess) {
    EXPECT_DEATH(elsewhere([this] { frame->close(); }), "ui thread");
}

}  // namespace
