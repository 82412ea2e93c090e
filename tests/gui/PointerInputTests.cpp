// The Linux mouse words: which buttons and modifiers a press carries, double clicks from
// the click interval, the wheel buttons 4 to 7, and a second button during a drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/PointerInput.h"

namespace {

// Feeds presses, releases and motions with raw button numbers into a PointerInput and compares the
// callbacks it makes with the expected kinds and mouse words. The recorder stores the mouse
// callbacks in order and answers that they were handled; draws and keys leave no event.
// PointerInput remembers held buttons and the last click between calls, so each table case starts
// with a fresh recorder and input. The recorder is declared first so that it outlives the input
// that was given its address.
struct Recorder : IPlatformFrameCallback {
    // Distance and axis keep these defaults unless the event is a wheel step.
    struct Event {
        std::string kind;
        long buttons;
        float distance = 0;
        CMouseWheelAxis axis = kMouseWheelAxisY;
    };
    std::vector<Event> events;
    void platformDrawRect(CDrawContext*, const CRect&) override {}
    CMouseEventResult platformOnMouseDown(CPoint&, const long& b) override {
        events.push_back({"down", b});
        return kMouseEventHandled;
    }
    CMouseEventResult platformOnMouseUp(CPoint&, const long& b) override {
        events.push_back({"up", b});
        return kMouseEventHandled;
    }
    CMouseEventResult platformOnMouseMoved(CPoint&, const long& b) override {
        events.push_back({"moved", b});
        return kMouseEventHandled;
    }
    CMouseEventResult platformOnMouseExited(CPoint&, const long& b) override {
        events.push_back({"exited", b});
        return kMouseEventHandled;
    }
    bool platformOnMouseWheel(const CPoint&, const CMouseWheelAxis& axis, const float& d, const long& b) override {
        events.push_back({"wheel", b, d, axis});
        return true;
    }
    int32_t platformOnKeyDown(VstKeyCode&) override { return -1; }
    int32_t platformOnKeyUp(VstKeyCode&) override { return -1; }
};

TEST(PointerInput, ButtonsAndModifiersMakeTheMouseWord) {
    struct Case {
        int button;
        long modifiers;
        long word;
    };
    const Case cases[] = {
        {1, 0, kLButton},
        {2, 0, kMButton},
        {3, 0, kRButton},
        {1, kShift, kLButton | kShift},
        {1, kControl, kLButton | kControl},
        {3, kAlt | kShift, kRButton | kAlt | kShift},
    };
    for (const Case& c : cases) {
        Recorder r;
        PointerInput input(&r);
        input.press(CPoint(5, 5), c.button, c.modifiers, 1000);
        input.release(CPoint(5, 5), c.button, c.modifiers);
        // An assertion that stops the test, because the lines below index the events.
        ASSERT_EQ(r.events.size(), 2u);
        EXPECT_EQ(r.events[0].kind, "down");
        EXPECT_EQ(r.events[0].buttons, c.word) << c.button;
        EXPECT_EQ(r.events[1].kind, "up");
    }
}

TEST(PointerInput, DoubleClickFromTheClickInterval) {
    struct Case {
        const char* what;
        uint32_t secondTime;
        CPoint secondWhere;
        int secondButton;
        bool isDouble;
    };
    // The first press is at time 1000 and at (10, 10). The limit itself still counts and one
    // millisecond more does not; three pixels off in both directions is still the same place, ten
    // are not. The last two cases come after only 100 ms, so that place or button alone decides.
    const Case cases[] = {
        {"quick, same place", 1300, CPoint(10, 10), 1, true},
        {"at the limit", 1000 + PointerInput::kDoubleClickMilliseconds, CPoint(13, 7), 1, true},
        {"too slow", 1000 + PointerInput::kDoubleClickMilliseconds + 1, CPoint(10, 10), 1, false},
        {"moved away", 1100, CPoint(20, 10), 1, false},
        {"other button", 1100, CPoint(10, 10), 3, false},
    };
    for (const Case& c : cases) {
        Recorder r;
        PointerInput input(&r);
        input.press(CPoint(10, 10), 1, 0, 1000);
        input.release(CPoint(10, 10), 1, 0);
        // This press stays unreleased: the events are down, up, down, and index 2 is the one under
        // test.
        input.press(c.secondWhere, c.secondButton, 0, c.secondTime);
        ASSERT_EQ(r.events.size(), 3u);
        EXPECT_EQ((r.events[2].buttons & kDoubleClick) != 0, c.isDouble) << c.what;
    }
    // A third quick click starts a new pair rather than making another double click.
    Recorder r;
    PointerInput input(&r);
    // The press at 1200 comes only 100 ms after the one before, but 1000 and 1100 already form a
    // pair, so it counts as single and 1300 pairs with it.
    for (uint32_t t : {1000u, 1100u, 1200u, 1300u}) {
        input.press(CPoint(1, 1), 1, 0, t);
        input.release(CPoint(1, 1), 1, 0);
    }
    std::vector<bool> doubles;
    for (const auto& e : r.events)
        if (e.kind == "down") doubles.push_back((e.buttons & kDoubleClick) != 0);
    EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, true}));
}

TEST(PointerInput, WheelButtonsFourToSeven) {
    struct Case {
        int button;
        CMouseWheelAxis axis;
        float distance;
    };
    const Case cases[] = {{4, kMouseWheelAxisY, 1}, {5, kMouseWheelAxisY, -1}, {6, kMouseWheelAxisX, 1}, {7, kMouseWheelAxisX, -1}};
    for (const Case& c : cases) {
        Recorder r;
        PointerInput input(&r);
        input.press(CPoint(3, 3), c.button, kShift, 0);
        input.release(CPoint(3, 3), c.button, kShift);  // wheel releases mean nothing
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].kind, "wheel");
        EXPECT_EQ(r.events[0].axis, c.axis);
        EXPECT_EQ(r.events[0].distance, c.distance);
        // A wheel step carries the modifiers alone, without a button bit.
        EXPECT_EQ(r.events[0].buttons, kShift);
    }
}

TEST(PointerInput, SecondButtonDuringADragIsAMoveWithTheNewWord) {
    Recorder r;
    PointerInput input(&r);
    // Only the first press and the last release arrive as down and up; the right button in between
    // just changes the word of a move. Its bit is already gone in the event for its own release,
    // whereas the final up still names the left button being released.
    input.press(CPoint(0, 0), 1, 0, 0);
    input.motion(CPoint(1, 0), kShift);
    input.press(CPoint(2, 0), 3, 0, 10);
    input.release(CPoint(3, 0), 3, 0);
    input.release(CPoint(4, 0), 1, 0);
    input.motion(CPoint(5, 0), 0);
    std::vector<std::string> kinds;
    std::vector<long> words;
    for (const auto& e : r.events) {
        kinds.push_back(e.kind);
        words.push_back(e.buttons);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"down", "moved", "moved", "moved", "up", "moved"}));
    EXPECT_EQ(words, (std::vector<long>{kLButton, kLButton | kShift, kLButton | kRButton, kLButton, kLButton, 0}));
}

}  // namespace
