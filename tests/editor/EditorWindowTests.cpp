// The window's layout and its binding to the effect: what open builds from the effect's
// values, how parameter changes reach the controls (at once on the window's own thread,
// at the next idle from any other), LEDs, meters, suspend, close and reopen.
#include <cmath>
#include <thread>

#include "EditorTestSupport.h"
#include "editor/CAbout.h"
#include "editor/ZylControls.h"
#include "platform/gui/CMovieBitmap.h"
#include "resources/WindowLayout.h"

namespace editor_test {
namespace {

// These are the parameter indices the tests read back through shown(), so each needs a control in
// the open window. The gaps 9, 15, 20 and 21 are no oversight:
// IndicesThatNameNoControlChangeNothing uses them as indices without a control.
constexpr int kRealParameters[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 22, 23, 24};

// A host asks for the size before it opens the window, so getRect has to answer while no frame
// exists yet. The frame's own size is checked against the same numbers, so the two can't drift
// apart.
TEST_F(EditorTest, WindowSizeIsKnownBeforeAndAfterOpen) {
    ERect* before = nullptr;
    ASSERT_TRUE(editor->getRect(&before));
    EXPECT_EQ(before->right - before->left, 880);
    EXPECT_EQ(before->bottom - before->top, 270);
    openWindow();
    ERect* after = nullptr;
    editor->getRect(&after);
    EXPECT_EQ(after->right, before->right);
    EXPECT_EQ(after->bottom, before->bottom);
    const CRect& frameSize = editor->getFrame()->getViewSize();
    EXPECT_EQ(frameSize.getWidth(), 880);
    EXPECT_EQ(frameSize.getHeight(), 270);
}

// A refused open leaves no frame behind. The idle and the two closes that follow have no
// expectation of their own; they only have to get by without a frame.
TEST_F(EditorTest, OpenWithoutParentBuildsNothing) {
    EXPECT_FALSE(editor->open(nullptr));
    EXPECT_EQ(editor->getFrame(), nullptr);
    editor->idle();
    editor->close();
    editor->close();
}

TEST_F(EditorTest, OpenPlacesEveryControlOfTheLayoutWithTheEffectsValue) {
    // The values run from 0.1 at index 0 to 0.94 at index 24, all different and within 0 to 1, so
    // a control bound to the wrong parameter can't pass by chance. They are set before open, which
    // therefore has to fetch them itself.
    for (int i : kRealParameters) fx->setParameter(i, 0.1f + 0.035f * i);
    openWindow();
    CFrame* frame = editor->getFrame();
    EXPECT_EQ(frame->getNbViews(), 41);  // 26 controls, the back-panel zone, the 14 of the preset strip
    // k walks the frame's views in step with kPlaces, so the order in which open adds the views is
    // part of what is tested. Adding a view before or among the layout's controls shifts every
    // index after it, getView(26) below included.
    int k = 0;
    for (const zyl::layout::Place& place : zyl::layout::kPlaces) {
        CView* view = frame->getView(k++);
        EXPECT_EQ(view->getViewSize().left, place.left);
        EXPECT_EQ(view->getViewSize().top, place.top);
        const zyl::layout::ImageSize& image = zyl::layout::imageSize(place.image);
        EXPECT_EQ(view->getViewSize().getWidth(), image.width);
        // A control is as high as one frame of its image, not as the whole strip of frames.
        EXPECT_EQ(view->getViewSize().getHeight(), image.frameHeight);
        auto* control = static_cast<CControl*>(view);
        EXPECT_EQ(control->getTag(), place.tag);
        // LEDs are left out because their value is worked out rather than copied: a set LED, for
        // instance, is 0 or 1 depending on which side of 0.5 parameter 1 lies.
        if (place.kind != zyl::layout::Kind::led) {
            EXPECT_EQ(control->getValue(), fx->getParameter(place.tag));
        }
    }
    // The layout's 26 controls take views 0 to 25, so the zone is the next one. Its tag 34 lies
    // beyond the last parameter index, 24.
    const CRect& zone = frame->getView(26)->getViewSize();
    EXPECT_EQ(zone, CRect(480, 140, 650, 155));
    EXPECT_EQ(static_cast<CControl*>(frame->getView(26))->getTag(), 34);
    // Knob settings of the layout: a speed-0.35 knob with default 0.5 and a Type knob.
    auto* timeA = static_cast<CAnimKnob3*>(editor->getControl(4));
    EXPECT_EQ(timeA->speed, 0.35f);
    EXPECT_EQ(timeA->fineMultiplier, 10.0f);
    EXPECT_EQ(timeA->getDefaultValue(), 0.5f);
    EXPECT_EQ(timeA->getNumSubPixmaps(), 101);
    auto* type = static_cast<CAnimKnob3*>(editor->getControl(3));
    EXPECT_EQ(type->speed, 0.15f);
    EXPECT_EQ(type->fineMultiplier, 2.0f);
    EXPECT_EQ(type->getNumSubPixmaps(), 4);
}

TEST_F(EditorTest, SelectLightsOneSetLedAtOpenAndOnChange) {
    struct Case {
        float select;
        float ledA, ledB;
    };
    // 0.5 itself already belongs to set B, and 0.49 still to set A. Each case opens its own
    // window, so the first two checks see what open alone worked out.
    for (const Case& c : {Case{0.5f, 0, 1}, Case{0.49f, 1, 0}}) {
        fx->setParameter(1, c.select);
        openWindow();
        EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetALed)->getValue(), c.ledA) << c.select;
        EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetBLed)->getValue(), c.ledB) << c.select;
        // Leaving the set first makes the return a real change. Without this step the LED could
        // still be right from open, and a lost update would go unnoticed.
        fx->setParameter(1, c.ledB != 0 ? 0.0f : 1.0f);  // the other set, then back
        fx->setParameter(1, c.select);
        EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetBLed)->getValue(), c.ledB) << c.select;
        closeWindow();
    }
    // A lit LED shows its last image, a dark one its first.
    fx->setParameter(1, 1.0f);
    openWindow();
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetBLed)->getImageIndex(), 11);
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetALed)->getImageIndex(), 0);
}

TEST_F(EditorTest, FeedLedAndBackPanelStatesFollowTheirParameters) {
    fx->setParameter(0, 1.0f);
    fx->setParameter(2, 1.0f);
    fx->setParameter(3, 1.0f);
    fx->setParameter(18, 1.0f);
    openWindow();
    CAbout* zone = editor->getBackPanelZone();
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kFeedLed)->getValue(), 1.0f);
    EXPECT_EQ(zone->getFeedState(), 1);
    EXPECT_EQ(zone->getMonoStereoState(), 1);
    EXPECT_EQ(zone->getSpringsState(), 3);
    EXPECT_EQ(zone->getPanBalState(), 1);
    // The expected states fit trunc(3 v + 0.5): 0.16 gives 0.98 and state 0, 0.17 gives 1.01 and
    // state 1, 0.5 gives exactly 2. The order matters too: starting from state 3, every entry
    // differs from the one before, so a stale state fails.
    const std::pair<float, int> springs[] = {{0.5f, 2}, {0.16f, 0}, {0.17f, 1}, {1.0f, 3}, {0.0f, 0}};
    for (auto [type, state] : springs) {
        fx->setParameter(3, type);
        EXPECT_EQ(zone->getSpringsState(), state) << type;
    }
    fx->setParameter(0, 0.49f);
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kFeedLed)->getValue(), 0.0f);
    EXPECT_EQ(zone->getFeedState(), 0);
}

TEST_F(EditorTest, ChangesOnTheWindowThreadReachControlsAtOnceWithoutTheListener) {
    openWindow();
    // No idle stands between the change and the check, so the control must have been updated
    // inside setParameter.
    fx->setParameter(4, 0.3f);
    EXPECT_EQ(shown(4), 0.3f);
    fx->setParameter(24, 0.7f);
    EXPECT_EQ(shown(24), 0.7f);
    // The host heard nothing: only user gestures are automation.
    EXPECT_EQ(HostRecord::get().count(kAutomate), 0);
    EXPECT_EQ(HostRecord::get().count(kBeginEdit), 0);
}

TEST_F(EditorTest, ChangesFromAnotherThreadWaitForTheNextIdle) {
    // Set before open, this gives the control a known old value to hold on to until the idle.
    fx->setParameter(22, 0.1f);
    openWindow();
    std::thread automation([&] {
        fx->setParameter(22, 0.9f);
        fx->setParameter(1, 1.0f);
        fx->suspend();
    });
    // Joining first means all three calls have finished before the views are read. An old value
    // seen below is then due to the deferral, not to a thread that has yet to run.
    automation.join();
    EXPECT_EQ(shown(22), 0.1f);  // no view touched off the window's thread
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetBLed)->getValue(), 0.0f);
    editor->idle();
    EXPECT_EQ(shown(22), 0.9f);
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kSetBLed)->getValue(), 1.0f);
    EXPECT_EQ(HostRecord::get().count(kAutomate), 0);
}

TEST_F(EditorTest, IndicesThatNameNoControlChangeNothing) {
    openWindow();
    std::vector<float> before;
    for (int i : kRealParameters) before.push_back(shown(i));
    // The list holds the four gaps in the numbering, the first index past the end, a negative one
    // and one far out. They go straight to the editor, so its own check is tested and not the
    // effect's.
    for (int index : {9, 15, 20, 21, 25, -1, 1000}) editor->setParameter(index, 0.77f);
    // A change that was wrongly queued instead of dropped would reach the controls here, before
    // they are compared.
    editor->idle();
    size_t n = 0;
    for (int i : kRealParameters) EXPECT_EQ(shown(i), before[n++]) << i;
}

TEST_F(EditorTest, MetersShowThePowerOfTheLevelsAtEachIdle) {
    openWindow();
    struct Case {
        float level;
        int image;
    };
    // 0.3 power of the peak; image trunc(11 m + 0.5).
    for (const Case& c : {Case{0, 0}, Case{1.0f, 11}, Case{0.001f, 1}, Case{0.1f, 6}, Case{0.9f, 11}}) {
        fx->dry = c.level;
        fx->wet = c.level * 0.5f;
        editor->idle();
        CMovieBitmap* dry = editor->getLed(ZylMurmex2Editor::kDryMeter);
        CMovieBitmap* wet = editor->getLed(ZylMurmex2Editor::kWetMeter);
        // The exponent is 0.3f widened to double, not 0.3, because the comparison is exact and the
        // two differ slightly.
        EXPECT_EQ(dry->getValue(), static_cast<float>(std::pow(static_cast<double>(c.level), static_cast<double>(0.3f))));
        EXPECT_EQ(dry->getImageIndex(), c.image) << c.level;
        EXPECT_LE(wet->getImageIndex(), dry->getImageIndex());
    }
    // Suspend clears both at once; the next idle sets them again.
    fx->dry = 1.0f;
    fx->wet = 1.0f;
    editor->idle();
    editor->suspend();
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kDryMeter)->getImageIndex(), 0);
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kWetMeter)->getImageIndex(), 0);
    editor->idle();
    // The effect's levels are still 1.0, as only the editor was suspended, and idle reads them
    // anew.
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kDryMeter)->getImageIndex(), 11);
}

TEST_F(EditorTest, MeterImagesReachTheScreen) {
    openWindow();
    const CRect meter = editor->getLed(ZylMurmex2Editor::kDryMeter)->getViewSize();
    const int x = static_cast<int>(meter.left + 8), y = static_cast<int>(meter.top + 8);
    editor->idle();
    const uint32_t dark = screen()->pixel(x, y);
    fx->dry = 1.0f;
    editor->idle();  // sets the value...
    editor->idle();  // ...and this idle draws it
    const uint32_t lit = screen()->pixel(x, y);
    EXPECT_NE(lit, dark);
    // Red sits in bits 16 to 23, and the mask drops whatever lies above them. The inequality
    // before would accept any change of colour; this one asks for more red.
    EXPECT_GT((lit >> 16) & 0xff, (dark >> 16) & 0xff);  // a red LED grows brighter
}

TEST_F(EditorTest, CloseAndReopenRestoreEveryControlFromTheEffect) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        openWindow();
        closeWindow();
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_EQ(editor->getControl(4), nullptr);
        EXPECT_EQ(editor->getBackPanelZone(), nullptr);
        // Closed: calls reach nothing.
        fx->setParameter(4, 0.2f + 0.1f * cycle);
        editor->suspend();
        editor->idle();
    }
    openWindow();
    EXPECT_EQ(shown(4), fx->getParameter(4));
    EXPECT_NEAR(shown(4), 0.4f, 1e-6);
    closeWindow();
    closeWindow();  // a second close does nothing
}

TEST_F(EditorTest, OpenWhileOpenStartsAFreshWindow) {
    openWindow();
    fx->setParameter(4, 0.25f);
    openWindow();
    // 41 and not 82: the second open must not add its views to those of the first.
    EXPECT_EQ(editor->getFrame()->getNbViews(), 41);
    EXPECT_EQ(shown(4), 0.25f);
}

TEST_F(EditorTest, EffectDestroyedWithTheWindowOpenClosesIt) {
    openWindow();
    fx.reset();  // deletes the editor, which closes its window first
    // The reset has deleted the editor, so the pointer is cleared before anything can use it
    // again.
    editor = nullptr;
    SUCCEED();
}

}  // namespace
}  // namespace editor_test
