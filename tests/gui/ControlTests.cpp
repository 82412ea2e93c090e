// The value, old value, dirty and listener rules of the kit's controls, and what each
// control draws and does with a click.
#include "KitTestSupport.h"
#include "platform/gui/CKnob.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CSplashScreen.h"

namespace {

// Puts controls through value changes, clicks, drags and wheel steps and checks the value, the
// listener's log and the pixels that follow. The first two tests use a bare control and release it
// themselves; the others add theirs to an offscreen frame, whose close in TearDown releases them.
// There handleIdle has to run before a pixel is read, because a new value reaches the screen only
// when the frame repaints.
TEST(ControlValue, SetValueClampsAndTellsTheListenerOnlyWhenAsked) {
    RecordingListener listener;
    auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 7);
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {1.0f, 1.0f}};
    for (auto [in, out] : cases) {
        control->setValue(in);
        EXPECT_EQ(control->getValue(), out);
    }
    EXPECT_TRUE(listener.log.empty());
    control->setValue(0.5f, true);
    EXPECT_EQ(listener.log, std::vector<std::string>{"changed"});
    control->forget();
}

TEST(ControlValue, DirtyWhileTheValueDiffersFromTheOneLastDrawnOrWhenMarked) {
    auto* control = new CControl(CRect(0, 0, 10, 10));
    EXPECT_FALSE(control->isDirty());
    control->setValue(0.3f);
    EXPECT_TRUE(control->isDirty());
    // The old value stays at the one last drawn until setDirty(false) brings it up to the current
    // value, which is why it is still 0 here and 0.3 below.
    EXPECT_EQ(control->getOldValue(), 0.0f);
    control->setDirty(false);  // what drawing does
    EXPECT_FALSE(control->isDirty());
    EXPECT_EQ(control->getOldValue(), 0.3f);
    control->setValue(0.3f);  // the same value again
    EXPECT_FALSE(control->isDirty());
    // Value and old value are both 0.3 now, so only the explicit mark can make the control dirty.
    control->setDirty(true);
    EXPECT_TRUE(control->isDirty());
    control->invalid();  // a repaint is asked for: no longer waiting
    EXPECT_FALSE(control->isDirty());
    control->forget();
}

class ControlInFrame : public OffscreenFrameTest {
protected:
    // The listener is also the frame's editor, so the begin and end of an edit land in the same
    // log as the value changes and their order can be compared. TearDown closes the frame before
    // this member is destroyed.
    void SetUp() override { openFrame(200, 100, &listener); }
    RecordingListener listener;
};

TEST_F(ControlInFrame, OnOffButtonClickTogglesAsOneGesture) {
    CBitmap* bitmap = makeBandedBitmap(20, 10, {0x111111, 0xeeeeee});
    auto* button = new COnOffButton(CRect(0, 0, 20, 10), &listener, 5, bitmap);
    bitmap->forget();
    frame->addView(button);
    CPoint p(5, 5);
    EXPECT_EQ(frame->onMouseDown(p, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 5", "changed", "end 5"}));
    EXPECT_EQ(button->getValue(), 1.0f);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(5, 5), 0xeeeeeeu);  // the on image: the lower half
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(button->getValue(), 0.0f);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(5, 5), 0x111111u);
}

TEST_F(ControlInFrame, MovieBitmapShowsTheImageOfItsValue) {
    std::vector<uint32_t> bands;
    // The grey steps go up to 11 * 0x15 = 0xe7 and never carry into the next byte, so the twelve
    // colours all differ and one pixel identifies the image.
    for (uint32_t i = 0; i < 12; ++i) bands.push_back(i * 0x151515);
    CBitmap* bitmap = makeBandedBitmap(10, 4, bands);
    auto* movie = new CMovieBitmap(CRect(0, 0, 10, 4), nullptr, 32, 12, 4, bitmap);
    bitmap->forget();
    frame->addView(movie);
    // Image trunc(11 v + 0.5), the product in single precision.
    const std::pair<float, int> cases[] = {
        {0.0f, 0}, {0.04f, 0}, {0.5f / 11, 1}, {0.5f, 6}, {10.49f / 11, 10}, {0.99f, 11}, {1.0f, 11},
    };
    // For 0.5 the sum is 5.5 + 0.5 = 6; 0.5 / 11 just reaches 1, while 10.49 / 11 gives 10.99 and
    // stays at image 10.
    for (auto [value, image] : cases) {
        movie->setValue(value);
        EXPECT_EQ(movie->getImageIndex(), image) << value;
        frame->handleIdle();
        EXPECT_EQ(screen->pixel(5, 2), bands[static_cast<size_t>(image)]) << value;
    }
    // It takes no mouse input.
    CPoint p(5, 2);
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseEventNotHandled);
}

TEST_F(ControlInFrame, AnimKnobCountsItsImagesFromTheBitmapAndDrawsTheNearest) {
    CBitmap* bitmap = makeBandedBitmap(10, 5, {0x000010, 0x000020, 0x000030, 0x000040, 0x000050});
    // The count of 99 passed here is overruled: the bitmap is 25 high and an image is 5 high,
    // which makes 5.
    auto* knob = new CAnimKnob(CRect(0, 0, 10, 5), &listener, 3, 99, 5, bitmap);
    bitmap->forget();
    EXPECT_EQ(knob->getNumSubPixmaps(), 5);
    frame->addView(knob);
    // Five images leave four steps, so the first switch lies at 0.125: 4 * 0.12 + 0.5 = 0.98 gives
    // image 0, and 4 * 0.13 + 0.5 = 1.02 gives image 1.
    const std::pair<float, uint32_t> cases[] = {{0.0f, 0x10}, {0.12f, 0x10}, {0.13f, 0x20}, {0.5f, 0x30}, {1.0f, 0x50}};
    for (auto [value, colour] : cases) {
        knob->setValue(value);
        frame->handleIdle();
        EXPECT_EQ(screen->pixel(5, 2), colour) << value;
    }
}

TEST_F(ControlInFrame, KitKnobDragsWheelsAndSetsItsDefaultOnCtrlClick) {
    auto* knob = new CKnob(CRect(0, 0, 40, 40), &listener, 9, nullptr);
    knob->setDefaultValue(0.75f);
    frame->addView(knob);
    CPoint p(20, 20);
    EXPECT_EQ(frame->onMouseDown(p, kLButton | kControl), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(knob->getValue(), 0.75f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 9", "changed", "end 9"}));

    listener.log.clear();
    ASSERT_EQ(frame->onMouseDown(p, kLButton), kMouseEventHandled);
    // The drag starts at the default 0.75 and adds 50 / 200 = 0.25, which ends at the top of the
    // range. The point lies outside the frame, so the knob gets it only through the capture its
    // press asked for.
    CPoint up(20, -30);  // 50 px up over a 200 px range
    frame->onMouseMoved(up, kLButton);
    frame->onMouseUp(up, kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    EXPECT_EQ(listener.log.front(), "begin 9");
    EXPECT_EQ(listener.log.back(), "end 9");

    listener.log.clear();
    frame->onWheel(p, kMouseWheelAxisY, -1.0f, 0);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.9f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 9", "changed", "end 9"}));
}

TEST_F(ControlInFrame, SplashScreenShowsItsBitmapUntilClickedAway) {
    CBitmap* bitmap = makeBandedBitmap(100, 50, {0xabcdef});
    auto* splash = new CSplashScreen(CRect(0, 0, 20, 20), &listener, 34, bitmap, CRect(50, 0, 150, 50));
    bitmap->forget();
    frame->addView(splash);
    CPoint zone(5, 5), onView(60, 10);
    EXPECT_EQ(frame->onMouseDown(zone, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(frame->getModalView(), nullptr);

    frame->onMouseDown(zone, kLButton);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(splash->getValue(), 1.0f);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(60, 10), 0xabcdefu);

    // The view closes itself inside its own mouse-down.
    frame->onMouseDown(onView, kLButton);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(frame->getMouseDownView(), nullptr);
    EXPECT_EQ(splash->getValue(), 0.0f);
    // An open modal view counts among the frame's views, so 1 means that only the splash control
    // itself is left.
    EXPECT_EQ(frame->getNbViews(), 1);
}

TEST_F(ControlInFrame, SplashScreenThatCannotShowKeepsNothingAndStaysClosed) {
    CBitmap* bitmap = makeBandedBitmap(100, 50, {0xabcdef});
    auto* splash = new CSplashScreen(CRect(0, 0, 20, 20), &listener, 34, bitmap, CRect(50, 0, 150, 50));
    bitmap->forget();
    frame->addView(splash);
    std::vector<std::string> log;
    auto* other = new ProbeView(CRect(0, 0, 40, 40), &log, kMouseEventNotHandled);
    ASSERT_TRUE(frame->setModalView(other));
    // The other modal view covers the zone but does not take the click; the frame never
    // lets it through to the zone, and a zone asked directly cannot open over it.
    CPoint zone(5, 5);
    // Called directly, past the frame's routing. The frame refuses a second modal view, so the
    // control has to end with its value at 0 and nothing added: the two views counted below are
    // the splash control and the probe.
    splash->onMouseDown(zone, kLButton);
    EXPECT_EQ(frame->getModalView(), other);
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(frame->getNbViews(), 2);
}

}  // namespace
