// The window's knobs and buttons under the mouse: the drag law, Shift fine drags and the
// re-basing when the buttons change mid-drag, default clicks, wheel steps, the image a
// knob shows, and what the host hears of each gesture.
#include "EditorTestSupport.h"
#include "editor/ZylControls.h"
#include "platform/gui/CBitmap.h"

namespace editor_test {
namespace {

class GestureTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        openWindow();
    }
    // Puts parameter `tag` at `value` and the window in step, with an empty host record.
    void start(int tag, float value) {
        fx->setParameter(tag, value);
        editor->idle();
        HostRecord::get().clear();
    }
    // Presses a second apart unless told otherwise, so that none makes a double click.
    void press(const CPoint& p, int button = 1, long modifiers = 0, uint32_t ms = 0) {
        clock = ms ? ms : clock + 1000;
        screen()->press(p, button, modifiers, clock);
    }
    uint32_t clock = 100000;
    void move(const CPoint& p, long modifiers = 0) { screen()->move(p, modifiers); }
    void release(const CPoint& p, int button = 1, long modifiers = 0) { screen()->release(p, button, modifiers); }
    // One begin and one end for `tag`, and nothing for any other parameter.
    void expectOneGesture(int tag) {
        EXPECT_EQ(HostRecord::get().count(kBeginEdit), 1);
        EXPECT_EQ(HostRecord::get().count(kEndEdit), 1);
        EXPECT_EQ(HostRecord::get().count(kBeginEdit, tag), 1);
        EXPECT_EQ(HostRecord::get().count(kEndEdit, tag), 1);
        const auto calls = HostRecord::get().calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().opcode, kBeginEdit);
        EXPECT_EQ(calls.back().opcode, kEndEdit);
    }
};

TEST_F(GestureTest, DragLawFromThePressPoint) {
    struct Case {
        const char* what;
        int tag;  // HpfA at speed 0.25, TimeA at 0.35, Type at 0.15
        float from;
        std::vector<CPoint> path;  // offsets from the press point
        float expected;
    };
    const Case cases[] = {
        {"250 px right", 5, 0, {{250, 0}}, 1.0f},
        {"250 px up", 5, 0, {{0, -250}}, 1.0f},
        {"125 right and 125 up", 5, 0, {{125, -125}}, 1.0f},
        {"100 px left", 5, 0.5f, {{-100, 0}}, 0.1f},
        {"100 px down", 5, 0.5f, {{0, 100}}, 0.1f},
        {"past the end holds", 5, 0, {{300, 0}, {260, 0}}, 1.0f},
        {"back past the point the end was reached", 5, 0, {{300, 0}, {240, 0}}, 0.96f},
        {"speed 0.35: 35 px", 4, 0.5f, {{35, 0}}, 0.6f},
        {"speed 0.15: 150 px is the range", 3, 0, {{150, 0}}, 1.0f},
    };
    for (const Case& c : cases) {
        start(c.tag, c.from);
        const CPoint at = centreOf(c.tag);
        press(at);
        for (const CPoint& d : c.path) move(at + d);
        release(at + c.path.back());
        EXPECT_NEAR(fx->getParameter(c.tag), c.expected, 1e-5) << c.what;
        EXPECT_EQ(shown(c.tag), fx->getParameter(c.tag)) << c.what;
        expectOneGesture(c.tag);
        // Every change reached the host as automation, the last one with the final value.
        const auto automated = HostRecord::get().automated(c.tag);
        ASSERT_FALSE(automated.empty()) << c.what;
        EXPECT_EQ(automated.back(), fx->getParameter(c.tag)) << c.what;
    }
}

TEST_F(GestureTest, ShiftMidDragRebasesWithoutAJumpAndSlowsTenfold) {
    start(5, 0.0f);
    const CPoint at = centreOf(5);
    press(at);
    move(at + CPoint(100, 0));
    EXPECT_NEAR(shown(5), 0.4f, 1e-5);
    move(at + CPoint(100, 0), kShift);  // Shift pressed: no change here
    EXPECT_NEAR(shown(5), 0.4f, 1e-5);
    move(at + CPoint(110, 0), kShift);  // 10 px at a tenth of the rate
    EXPECT_NEAR(shown(5), 0.404f, 1e-5);
    move(at + CPoint(110, 0));  // Shift released: again no jump
    EXPECT_NEAR(shown(5), 0.404f, 1e-5);
    move(at + CPoint(120, 0));
    EXPECT_NEAR(shown(5), 0.444f, 1e-5);
    release(at + CPoint(120, 0));
    expectOneGesture(5);
}

TEST_F(GestureTest, ShiftHeldFromThePressDragsFine) {
    start(3, 0.0f);  // Type: fineMultiplier 2, so 300 px for the range
    const CPoint at = centreOf(3);
    press(at, 1, kShift);
    move(at + CPoint(150, 0), kShift);
    release(at + CPoint(150, 0), 1, kShift);
    EXPECT_NEAR(fx->getParameter(3), 0.5f, 1e-5);
}

TEST_F(GestureTest, SecondButtonMidDragRebasesAtTheSameRate) {
    start(5, 0.0f);
    const CPoint at = centreOf(5);
    press(at);
    move(at + CPoint(50, 0));
    press(at + CPoint(50, 0), 3);  // right button too
    EXPECT_NEAR(shown(5), 0.2f, 1e-5);
    move(at + CPoint(75, 0));
    EXPECT_NEAR(shown(5), 0.3f, 1e-5);
    release(at + CPoint(75, 0), 3);
    move(at + CPoint(100, 0));
    release(at + CPoint(100, 0));
    EXPECT_NEAR(fx->getParameter(5), 0.4f, 1e-5);
    expectOneGesture(5);
}

TEST_F(GestureTest, CtrlClickAndDoubleClickSetTheDefault) {
    struct Case {
        int tag;
        float defaultValue;
    };
    for (const Case& c : {Case{7, 0.8f}, Case{17, 1.0f}, Case{5, 0.0f}, Case{22, 0.5f}}) {
        start(c.tag, 0.3f);
        press(centreOf(c.tag), 1, kControl);
        release(centreOf(c.tag), 1, kControl);
        EXPECT_EQ(fx->getParameter(c.tag), c.defaultValue) << c.tag;
        EXPECT_EQ(shown(c.tag), c.defaultValue);
        expectOneGesture(c.tag);
        EXPECT_EQ(HostRecord::get().automated(c.tag), std::vector<float>{c.defaultValue});

        // A double click: the first click is an empty drag, the second sets the default.
        start(c.tag, 0.3f);
        press(centreOf(c.tag));
        release(centreOf(c.tag));
        press(centreOf(c.tag), 1, 0, clock + 200);
        release(centreOf(c.tag));
        EXPECT_EQ(fx->getParameter(c.tag), c.defaultValue) << c.tag;
        EXPECT_EQ(HostRecord::get().count(kBeginEdit, c.tag), 2);
        EXPECT_EQ(HostRecord::get().count(kEndEdit, c.tag), 2);
    }
}

TEST_F(GestureTest, DefaultClickOnAKnobAlreadyThereAndDrawnTellsNoOne) {
    start(7, 0.8f);  // DampA's default, and drawn by the idle in start
    press(centreOf(7), 1, kControl);
    release(centreOf(7), 1, kControl);
    EXPECT_TRUE(HostRecord::get().automated(7).empty());
    expectOneGesture(7);
}

TEST_F(GestureTest, RightClickOnAKnobChangesNothing) {
    start(5, 0.5f);
    press(centreOf(5), 3);
    move(centreOf(5) + CPoint(100, 0));
    release(centreOf(5) + CPoint(100, 0), 3);
    EXPECT_EQ(fx->getParameter(5), 0.5f);
    EXPECT_TRUE(HostRecord::get().calls().empty());
}

TEST_F(GestureTest, WheelStepsAreWholeGestures) {
    struct Case {
        int tag;
        float from;
        int wheelButton;  // 4 away, 5 towards, 6 and 7 the horizontal tilt
        long modifiers;
        float expected;
    };
    const Case cases[] = {
        {5, 0.5f, 4, 0, 0.54f},          {5, 0.5f, 5, 0, 0.46f},
        {5, 0.98f, 4, 0, 1.0f},          {5, 0.98f, 4, kShift, 0.984f},
        {4, 0.5f, 4, 0, 0.5f + 0.01f / 0.35f},
        {3, 0.0f, 4, 0, 1.0f / 15},      {3, 0.0f, 4, kShift, 1.0f / 30},
        {5, 0.5f, 7, 0, 0.54f},          {5, 0.5f, 6, 0, 0.46f},
    };
    for (const Case& c : cases) {
        start(c.tag, c.from);
        screen()->scroll(centreOf(c.tag), c.wheelButton, c.modifiers);
        EXPECT_NEAR(fx->getParameter(c.tag), c.expected, 1e-6) << c.tag << " " << c.wheelButton;
        expectOneGesture(c.tag);
        EXPECT_EQ(HostRecord::get().automated(c.tag).size(), 1u);
    }
    // At the end of the range a further step changes nothing and tells no one.
    start(5, 1.0f);
    screen()->scroll(centreOf(5), 4);
    EXPECT_TRUE(HostRecord::get().calls().empty());
}

TEST_F(GestureTest, ButtonClickSendsTheOldValueThenTheNewInOneGesture) {
    const std::pair<float, float> cases[] = {{0.49f, 1.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
    for (int tag : {0, 1, 2, 18, 24}) {
        for (auto [from, to] : cases) {
            start(tag, from);
            press(centreOf(tag));
            release(centreOf(tag));
            EXPECT_EQ(fx->getParameter(tag), to) << tag << " from " << from;
            EXPECT_EQ(shown(tag), to);
            expectOneGesture(tag);
            EXPECT_EQ(HostRecord::get().automated(tag), (std::vector<float>{from, to}));
        }
    }
    // A right click is not the button's.
    start(0, 0.0f);
    press(centreOf(0), 3);
    release(centreOf(0), 3);
    EXPECT_EQ(fx->getParameter(0), 0.0f);
    EXPECT_TRUE(HostRecord::get().calls().empty());
}

// A knob over a strip of bands, each band one colour: what it draws shows which frame.
class KnobImageTest : public ::testing::Test {
protected:
    OffscreenPlatformScope offscreen;
};

TEST_F(KnobImageTest, FrameChosenFromTheValue) {
    struct Case {
        int frames;
        float value;
        int frame;
    };
    const Case cases[] = {
        {101, 0.0f, 0},  {101, 0.5f, 50},       {101, 1.0f, 100},     {101, 0.004f, 0},
        {101, 0.005f, 1}, {4, 1.0f / 6, 1},      {4, 0.4999f, 1},      {4, 0.5f, 2},
        {4, 0.16f, 0},    {4, 1.0f, 3},
    };
    for (const Case& c : cases) {
        int parent = 0;
        auto* frame = new CFrame(CRect(0, 0, 10, 4), &parent, nullptr);
        auto* strip = new CBitmap(10, 4.0 * c.frames);
        cairo_t* cr = cairo_create(strip->getSurface());
        for (int f = 0; f < c.frames; ++f) {
            cairo_set_source_rgb(cr, 0, f / 255.0, 0);
            cairo_rectangle(cr, 0, 4 * f, 10, 4);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        CPoint origin;
        auto* knob = new CAnimKnob3(CRect(0, 0, 10, 4), nullptr, 0, c.frames, 10, 4, strip, origin);
        strip->forget();
        knob->setValue(c.value);
        frame->addView(knob);
        frame->handleIdle();
        EXPECT_EQ(OffscreenFrame::of(frame)->pixel(5, 2), static_cast<uint32_t>(c.frame) << 8)
            << c.frames << " frames at " << c.value;
        // The quantised value is that frame's.
        EXPECT_FLOAT_EQ(knob->getValue(), static_cast<float>(c.frame) / (c.frames - 1));
        frame->close();
    }
}

TEST_F(KnobImageTest, KnobWithoutListenerTakesNoPressButTurnsByTheWheel) {
    int parent = 0;
    auto* frame = new CFrame(CRect(0, 0, 40, 40), &parent, nullptr);
    CPoint origin;
    auto* knob = new CAnimKnob3(CRect(0, 0, 40, 40), nullptr, 0, 101, 40, 40, nullptr, origin);
    knob->speed = 0.25f;
    frame->addView(knob);
    CPoint p(20, 20);
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(frame->onWheel(p, kMouseWheelAxisY, 1.0f, 0));
    EXPECT_NEAR(static_cast<CControl*>(knob)->getValue(), 0.04f, 1e-6);
    frame->close();
}

}  // namespace
}  // namespace editor_test
