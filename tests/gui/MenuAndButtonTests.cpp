// The option menu's list on the offscreen backend (placement, choice by pointer and keys,
// closing), the kick button, the rocker's return to rest through the kit's timer, and the
// timers themselves.
#include <chrono>
#include <cmath>
#include <string>

#include "KitTestSupport.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CRockerSwitch.h"
#include "platform/gui/CVSTGUITimer.h"

namespace {

// Time as the tests say it is.
struct FakeClock {
    // Shared by all tests and not set back between them, so a test may rely on differences in time
    // but not on its absolute value.
    static inline CVSTGUITimer::Clock::time_point now{};
    static CVSTGUITimer::Clock::time_point read() { return now; }
    // Moves the time and nothing else; a due timer fires at the next serviceTimers() or
    // handleIdle().
    static void advance(int milliseconds) { now += std::chrono::milliseconds(milliseconds); }
    // The clock is swapped for the life of this object, so it must exist before a test starts a
    // timer.
    FakeClock() { CVSTGUITimer::setClock(&read); }
    ~FakeClock() { CVSTGUITimer::setClock(nullptr); }
};

VstKeyCode virtualKey(unsigned char virt) {
    VstKeyCode key;
    key.virt = virt;
    return key;
}

class MenuTest : public OffscreenFrameTest {
protected:
    void SetUp() override {
        // The listener serves as the frame's editor and as the menu's listener. Begin, change and
        // end thus land in one log, and their order can be checked.
        openFrame(400, 300, &listener);
        // The button's centre is (299, 253), which the placement test relies on. The tag 47 comes
        // back in the log as "begin 47" and "end 47".
        menu = new COptionMenu(CRect(293, 246, 305, 260), &listener, 47, nullptr, nullptr, 0);
        menu->setNbItemsPerColumn(8);
        menu->setStyle(kPopupStyle | kCheckStyle | kNoTextStyle | kNoFrame);
        for (int i = 0; i < 16; ++i) menu->addEntry(("Preset " + std::to_string(i)).c_str(), i, 0);
        frame->addView(menu);
    }
    // One full click on the button. The list stays open after the release, and its window is the
    // newest one of the frame.
    OffscreenWindow* open() {
        screen->press(CPoint(298, 252));
        screen->release(CPoint(298, 252));
        return screen->lastWindow();
    }
    // The centre of entry `index` of the open list, in frame coordinates.
    CPoint entryCentre(OffscreenWindow* list, int index) {
        // Entry 12 is in column 12 / 8 = 1 and row 12 % 8 = 4, so its centre lies 1.5 column
        // widths from the left and 4.5 entry heights from the top. The divisors 2 and 8 follow
        // from the 16 entries and 8 per column of SetUp and must change with them.
        const CRect r = list->getRect();
        const double columnWidth = r.getWidth() / 2;
        const double entryHeight = r.getHeight() / 8;
        return CPoint(r.left + (index / 8 + 0.5) * columnWidth, r.top + (index % 8 + 0.5) * entryHeight);
    }

    RecordingListener listener;
    COptionMenu* menu = nullptr;
};

TEST_F(MenuTest, TheListOpensOnTheCurrentEntryInColumnsOfEight) {
    // The first, a middle and the last entry of each column.
    for (int current : {0, 5, 7, 8, 13, 15}) {
        SCOPED_TRACE(current);
        // With false the listener is not told, which the empty log at the end depends on.
        menu->setCurrent(current, false);
        OffscreenWindow* list = open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getType(), PlatformWindowType::kPopup);
        // Two columns of eight; the current entry's centre lies on the button's centre.
        const CPoint centre = entryCentre(list, current);
        // 253 is the middle of the button, between 246 and 260; the tolerance of 1 leaves room for
        // rounding to whole pixels.
        EXPECT_NEAR(centre.y, 253, 1);
        EXPECT_GE(centre.x, 293);
        // The left edge of the current entry's column is at or before the button's left edge, 293,
        // and the column's centre at or beyond it. For entry 13 the column starts half the list's
        // width from the left.
        EXPECT_LE(list->getRect().left + (current / 8) * list->getRect().getWidth() / 2, 293);
        // Entries are a whole number of pixels high, so rows meet without a blurred edge.
        EXPECT_NEAR(list->getRect().getHeight() / 8, std::round(list->getRect().getHeight() / 8), 1e-9);
        // Its window reaches beyond the frame's.
        if (current == 0) {
            // Entry 0 is centred near 253 with seven and a half entry heights below that point,
            // which goes past the frame's height of 300. The list must therefore not be clipped to
            // the frame.
            EXPECT_GT(list->getRect().bottom, 300);
        }
        // The answer 1 means the key was used. Escape closes the list and leaves the current entry
        // as it was.
        EXPECT_EQ(screen->keyDown(virtualKey(VKEY_ESCAPE)), 1);
        EXPECT_FALSE(menu->isListOpen());
        EXPECT_EQ(menu->getCurrentIndex(), current);
    }
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(MenuTest, TheCurrentEntryCarriesACheckMark) {
    menu->setCurrent(3, false);
    OffscreenWindow* list = open();
    ASSERT_NE(list, nullptr);
    // The list's pixels are read below, so it has to be painted first.
    screen->paint();
    auto inkIn = [&](int index) {
        // Dark pixels in the check column of the entry.
        const CRect r = list->getRect();
        int dark = 0;
        // Pixels are counted from the list's own corner, so unlike in entryCentre its position in
        // the frame is not added.
        const int left = static_cast<int>((index / 8) * r.getWidth() / 2);
        const int top = static_cast<int>((index % 8) * r.getHeight() / 8);
        // Sampled for each entry, because a highlighted row may have another background. A pixel
        // counts when it differs from this one, whatever its shade.
        const uint32_t back = list->pixel(left + 1, top + 1);  // the entry's own background
        for (int x = left + 2; x < left + 15; ++x)
            for (int y = top + 2; y < top + static_cast<int>(r.getHeight() / 8) - 2; ++y)
                if (list->pixel(x, y) != back) ++dark;
        return dark;
    };
    // The mark must leave more than a few pixels, without tying the test to its exact shape;
    // entries without it must have none. Entry 12 covers the second column.
    EXPECT_GT(inkIn(3), 5);
    EXPECT_EQ(inkIn(2), 0);
    EXPECT_EQ(inkIn(12), 0);
}

TEST_F(MenuTest, APointerChoiceBecomesTheValueAsOneGesture) {
    menu->setCurrent(2, false);
    OffscreenWindow* list = open();
    ASSERT_NE(list, nullptr);
    const CPoint target = entryCentre(list, 12);
    // The pointer moves to the entry first, as a real one would, and the release completes the
    // choice.
    screen->move(target);
    screen->press(target);
    screen->release(target);
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_EQ(menu->getValue(), 12);
    EXPECT_STREQ(menu->getCurrent()->getTitle(), "Preset 12");
    EXPECT_EQ(menu->getLastResult(), 12);
    // Exactly one change between one begin and one end, so a host can record the choice as a
    // single edit.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 47", "changed", "end 47"}));
    EXPECT_EQ(listener.values.back(), 12);
    // The frame hears the pointer again.
    screen->pumpEvents();
    // Once the events have been pumped, the closed list is no longer among the frame's windows.
    EXPECT_TRUE(screen->getWindows().empty());
}

TEST_F(MenuTest, KeysAndTheWheelMoveTheHighlightAndReturnChooses) {
    struct Case {
        int current;
        std::vector<unsigned char> keys;
        int wheel;  // wheel steps towards the user before the keys
        float expected;
    };
    // Left and Right change the column, which is 8 entries: 3 becomes 11, and 11 goes to 3 and
    // then Up to 2. The movement stops at the ends, so three Downs from 14 give 15. End goes to
    // the last entry, and Enter chooses like Return.
    const Case cases[] = {
        {0, {VKEY_DOWN, VKEY_DOWN, VKEY_RETURN}, 0, 2},
        {0, {VKEY_UP, VKEY_RETURN}, 0, 0},  // no wrap at the top
        {3, {VKEY_RIGHT, VKEY_RETURN}, 0, 11},
        {11, {VKEY_LEFT, VKEY_UP, VKEY_RETURN}, 0, 2},
        {14, {VKEY_DOWN, VKEY_DOWN, VKEY_DOWN, VKEY_RETURN}, 0, 15},
        {4, {VKEY_RETURN}, 3, 7},
        {9, {VKEY_END, VKEY_ENTER}, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        menu->setCurrent(c.current, false);
        OffscreenWindow* list = open();
        ASSERT_NE(list, nullptr);
        // A step towards the user moves the highlight down by one: 4 becomes 7 after three. The
        // pointer rests over entry 0, so the wheel has to count from the highlight and not from
        // the pointer.
        for (int i = 0; i < c.wheel; ++i) screen->scroll(entryCentre(list, 0), 5);
        // Every key is answered with 1, the one that closes the list included.
        for (unsigned char k : c.keys) EXPECT_EQ(screen->keyDown(virtualKey(k)), 1);
        EXPECT_FALSE(menu->isListOpen());
        EXPECT_EQ(menu->getValue(), c.expected);
    }
}

TEST_F(MenuTest, EscapeOrAClickOutsideClosesWithNothingChosen) {
    menu->setCurrent(6, false);
    open();
    // The highlight moves off entry 6 before Escape, so the value check below also shows that a
    // highlight alone is not a choice.
    EXPECT_EQ(screen->keyDown(virtualKey(VKEY_DOWN)), 1);
    EXPECT_EQ(screen->keyDown(virtualKey(VKEY_ESCAPE)), 1);
    EXPECT_FALSE(menu->isListOpen());
    OffscreenWindow* list = open();
    ASSERT_NE(list, nullptr);
    // A press outside the list, also on the frame's own views, only closes it.
    screen->press(CPoint(10, 10));
    screen->release(CPoint(10, 10));
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_EQ(menu->getValue(), 6);
    // -1 stands for a list closed without a choice; a chosen entry would give its index.
    EXPECT_EQ(menu->getLastResult(), -1);
    EXPECT_TRUE(listener.log.empty());
    // A disabled entry is not chosen.
    menu->getEntry(7)->setEnabled(false);
    list = open();
    screen->press(entryCentre(list, 7));
    screen->release(entryCentre(list, 7));
    // The release on the disabled entry neither chooses nor closes, so the keys below go to the
    // same open list.
    EXPECT_TRUE(menu->isListOpen());
    EXPECT_EQ(screen->keyDown(virtualKey(VKEY_DOWN)), 1);
    EXPECT_EQ(screen->keyDown(virtualKey(VKEY_RETURN)), 1);
    // The list opened on 6, and a single Down and Return give 8: the disabled entry 7 between them
    // cannot be chosen by key either.
    EXPECT_EQ(menu->getValue(), 8);
}

TEST_F(MenuTest, KeysTheHostForwardsReachTheOpenList) {
    menu->setCurrent(1, false);
    open();
    // The open list makes the menu the focus view, and this is how keys passed to the frame find
    // their way to it.
    EXPECT_EQ(frame->getFocusView(), menu);
    VstKeyCode down = virtualKey(VKEY_DOWN);
    VstKeyCode enter = virtualKey(VKEY_RETURN);
    EXPECT_EQ(frame->platformOnKeyDown(down), 1);
    EXPECT_EQ(frame->platformOnKeyDown(enter), 1);
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_EQ(menu->getValue(), 2);
    // Closing gives the focus back. Otherwise the menu would go on taking keys meant for the host.
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->platformOnKeyDown(down), -1);  // closed: the keys are the host's again
}

TEST_F(MenuTest, TheListNeverOutlivesTheMenuOrTheFrame) {
    open();
    ASSERT_TRUE(menu->isListOpen());
    // removeView with true releases a reference. Without this extra one the menu would be deleted,
    // and the next check would read freed memory.
    menu->remember();
    frame->removeView(menu, true);
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_TRUE(screen->getWindows().empty());
    // The reference kept by the test passes to the frame here, so another remember() is needed
    // before the frame closes.
    frame->addView(menu);
    open();
    ASSERT_TRUE(menu->isListOpen());
    menu->remember();
    frame->close();  // the frame releases the menu, and the menu its list
    // Set to null so that TearDown does not close the frame a second time.
    frame = nullptr;
    EXPECT_FALSE(menu->isListOpen());
    // The last reference: the frame gave up its own in close().
    menu->forget();
}

TEST_F(MenuTest, EntriesAndTitles) {
    EXPECT_EQ(menu->getNbEntries(), 16);
    menu->setCurrent(4, false);
    // The title is changed through the current entry and read back by index, so both must lead to
    // the same stored entry.
    menu->getCurrent()->setTitle("Renamed");
    EXPECT_STREQ(menu->getEntry(4)->getTitle(), "Renamed");
    // 16 is one past the last index. A refused index returns false and leaves the current entry at
    // 4.
    EXPECT_FALSE(menu->setCurrent(16, false));
    EXPECT_FALSE(menu->setCurrent(-1, false));
    EXPECT_EQ(menu->getCurrentIndex(), 4);
    EXPECT_TRUE(menu->setCurrent(9, true));
    // A single value, since the setCurrent calls before it passed false or were refused.
    EXPECT_EQ(listener.values, (std::vector<float>{9}));
    // Index 0 inserts in front instead of replacing, so the count rises from 16 to 17.
    menu->addEntry("first", 0);
    EXPECT_STREQ(menu->getEntry(0)->getTitle(), "first");
    EXPECT_EQ(menu->getNbEntries(), 17);
    menu->removeAllEntry();
    EXPECT_EQ(menu->getCurrent(), nullptr);
    // An empty menu has no current entry, and openList refuses rather than show an empty window.
    EXPECT_FALSE(menu->openList());
}

TEST(Timer, FiresOnServiceOnlyOnceDueAndMayStopItself) {
    FakeClock clock;
    int fired = 0;
    // The third firing stops the timer from inside its own callback, so the service loop must cope
    // with a timer that changes state while it is being served.
    CVSTGUITimer* timer = new CVSTGUITimer([&](CVSTGUITimer* t) {
        if (++fired == 3) t->stop();
    }, 100);
    // -1 means no timer is running; creating one does not start it.
    EXPECT_EQ(CVSTGUITimer::getMillisecondsToNextTimer(), -1);
    timer->start();
    // The result is the number of timers fired by this call.
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 0);
    FakeClock::advance(99);
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 0);
    // One millisecond is left and the answer is 2. A loop that sleeps for the returned time then
    // wakes after the timer is due, not shortly before it.
    EXPECT_EQ(CVSTGUITimer::getMillisecondsToNextTimer(), 2);
    FakeClock::advance(1);
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 1);
    FakeClock::advance(1000);  // late: once, not ten times
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 1);
    FakeClock::advance(100);
    CVSTGUITimer::serviceTimers();
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isRunning());
    FakeClock::advance(500);
    // The stopped timer stays silent although five of its intervals have passed.
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 0);
    // A timer released by another's callback does not fire.
    CVSTGUITimer* victim = new CVSTGUITimer([&](CVSTGUITimer*) { ++fired; }, 10);
    CVSTGUITimer* killer = new CVSTGUITimer([&](CVSTGUITimer*) { victim->forget(); victim = nullptr; }, 10);
    // The order of the starts matters: `killer` is served first and releases `victim` while both
    // are due in the same pass.
    killer->start();
    victim->start();
    FakeClock::advance(10);
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 1);
    // The victim's callback would have made this 4.
    EXPECT_EQ(fired, 3);
    killer->forget();
    timer->forget();
}

class RockerTest : public OffscreenFrameTest {
protected:
    void SetUp() override {
        openFrame(400, 300, &listener);
        // The rocker is 31 wide and 14 high, the size of one image in the strip used below, and
        // its tag is 36.
        rocker = new CRockerSwitch(CRect(313, 246, 344, 260), &listener, 36, 14, nullptr, CPoint(0, 0), kHorizontal);
        frame->addView(rocker);
    }
    // As a member it is in place before SetUp and still there when TearDown closes the frame, so
    // the rocker's timer runs on the test's time throughout.
    FakeClock clock;
    RecordingListener listener;
    CRockerSwitch* rocker = nullptr;
};

TEST_F(RockerTest, APressRocksToItsSideUntilTheRelease) {
    EXPECT_EQ(rocker->getValue(), 0);
    CBitmap* strip = makeBandedBitmap(31, 14, {0x100000, 0x001000, 0x000010});  // -1, rest, +1
    rocker->setBackground(strip);
    // The rocker holds its own reference to the strip, so the test can give up the one it created.
    strip->forget();
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(320, 250), 0x001000u);
    struct Case {
        double x;
        float side;
    };
    // The middle is 313 + 31 / 2 = 328.5. A press at 328.4 goes to -1, while the middle itself
    // belongs to the +1 side.
    for (const Case& c : {Case{314, -1}, Case{328.4, -1}, Case{328.5, 1}, Case{343, 1}}) {
        listener.values.clear();
        screen->press(CPoint(c.x, 250));
        EXPECT_EQ(rocker->getValue(), c.side) << c.x;
        frame->handleIdle();
        EXPECT_EQ(screen->pixel(320, 250), c.side < 0 ? 0x100000u : 0x000010u) << c.x;
        screen->release(CPoint(c.x, 250));
        EXPECT_EQ(rocker->getValue(), 0);
        // A press reports its side once and the release reports 0.
        EXPECT_EQ(listener.values, (std::vector<float>{c.side, 0})) << c.x;
    }
}

TEST_F(RockerTest, TheWheelRocksAndTheTimerReturnsItToRestAfter200Milliseconds) {
    screen->scroll(CPoint(320, 250), 5);  // towards the user
    EXPECT_EQ(rocker->getValue(), 1);
    // The gesture has begun but not ended: it stays open until the timer brings the rocker back to
    // rest.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 36", "changed"}));
    FakeClock::advance(199);
    // handleIdle serves the timers as well as the painting. Nothing happens at 199 ms, and the
    // return comes at 200.
    frame->handleIdle();
    EXPECT_EQ(rocker->getValue(), 1);
    FakeClock::advance(1);
    frame->handleIdle();
    EXPECT_EQ(rocker->getValue(), 0);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 36", "changed", "changed", "end 36"}));
    EXPECT_EQ(listener.values, (std::vector<float>{1, 0}));

    // Steps within the 200 ms start them again, in one gesture.
    listener.log.clear();
    listener.values.clear();
    screen->scroll(CPoint(320, 250), 4);
    FakeClock::advance(150);
    frame->handleIdle();
    screen->scroll(CPoint(320, 250), 4);
    FakeClock::advance(150);
    frame->handleIdle();
    // 300 ms after the first step but just 150 after the second, so the rocker is still held. The
    // next 50 complete the 200 counted from the second step.
    EXPECT_EQ(rocker->getValue(), -1);
    FakeClock::advance(50);
    frame->handleIdle();
    EXPECT_EQ(rocker->getValue(), 0);
    // The second step reports -1 again although the value did not change.
    EXPECT_EQ(listener.values, (std::vector<float>{-1, -1, 0}));
    EXPECT_EQ(listener.count("begin 36"), 1);
    EXPECT_EQ(listener.count("end 36"), 1);

    // Removed while waiting: the timer no longer reaches it.
    screen->scroll(CPoint(320, 250), 4);
    // Keeps the rocker alive after removeView has released the frame's reference, so that its
    // value can still be read.
    rocker->remember();
    frame->removeView(rocker, true);
    FakeClock::advance(500);
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 0);
    // No timer has fired, so the removal itself set the rocker back to rest.
    EXPECT_EQ(rocker->getValue(), 0);
    rocker->forget();
}

TEST_F(RockerTest, TheArrowKeysOfItsStyleRockItUntilTheirRelease) {
    screen->press(CPoint(320, 250));  // the rocker takes the keyboard focus
    screen->release(CPoint(320, 250));
    // Drops the values reported by the click that took the focus.
    listener.values.clear();
    struct Case {
        unsigned char key;
        int32_t answer;
        float side;
    };
    // A horizontal rocker takes Left and Right. Up and Down are answered with -1, on the press and
    // on the release, so the host can use them.
    for (const Case& c : {Case{VKEY_LEFT, 1, -1}, Case{VKEY_RIGHT, 1, 1}, Case{VKEY_UP, -1, 0}, Case{VKEY_DOWN, -1, 0}}) {
        EXPECT_EQ(screen->keyDown(virtualKey(c.key)), c.answer) << int(c.key);
        EXPECT_EQ(rocker->getValue(), c.side) << int(c.key);
        EXPECT_EQ(screen->keyUp(virtualKey(c.key)), c.answer) << int(c.key);
        EXPECT_EQ(rocker->getValue(), 0);
    }
    EXPECT_EQ(listener.values, (std::vector<float>{-1, 0, 1, 0}));

    // The vertical style: the top half and Up are -1, the bottom half and Down +1.
    auto* vertical = new CRockerSwitch(CRect(10, 10, 24, 40), &listener, 55, 30, nullptr, CPoint(0, 0), kVertical);
    frame->addView(vertical);
    // The rocker reaches from 10 to 40, with its middle at 25: 24.9 is still the top half, and 25
    // belongs to the bottom one.
    screen->press(CPoint(17, 24.9));
    EXPECT_EQ(vertical->getValue(), -1);
    screen->release(CPoint(17, 24.9));
    screen->press(CPoint(17, 25));
    EXPECT_EQ(vertical->getValue(), 1);
    screen->release(CPoint(17, 25));
    // The presses above moved the focus to this rocker, so the keys no longer reach the horizontal
    // one, and the roles of the two pairs of arrows are swapped.
    for (const Case& c : {Case{VKEY_UP, 1, -1}, Case{VKEY_DOWN, 1, 1}, Case{VKEY_LEFT, -1, 0}, Case{VKEY_RIGHT, -1, 0}}) {
        EXPECT_EQ(screen->keyDown(virtualKey(c.key)), c.answer) << int(c.key);
        EXPECT_EQ(vertical->getValue(), c.side) << int(c.key);
        EXPECT_EQ(screen->keyUp(virtualKey(c.key)), c.answer) << int(c.key);
    }
}

class KickTest : public OffscreenFrameTest {
protected:
    void SetUp() override {
        openFrame(200, 100, &listener);
        // Two images of 12 by 14, one above the other: the first is the released look, the second
        // the pressed one.
        bitmap = makeBandedBitmap(12, 14, {0x102030, 0xa0b0c0});
        button = new CKickButton(CRect(20, 20, 32, 34), &listener, 37, 14, bitmap, CPoint(0, 0));
        frame->addView(button);
        frame->handleIdle();
    }
    void TearDown() override {
        // The frame closes first and releases the button while the bitmap is still held; then the
        // fixture gives up its own reference.
        OffscreenFrameTest::TearDown();
        bitmap->forget();
    }
    RecordingListener listener;
    CBitmap* bitmap = nullptr;
    CKickButton* button = nullptr;
};

TEST_F(KickTest, AClickSendsOneThenZeroAndShowsThePressedImageWhileHeldInside) {
    screen->press(CPoint(25, 25));
    // The press sets the value without reporting it. The 1 goes out when the button is released
    // inside, as the case of a release outside shows further down.
    EXPECT_EQ(button->getValue(), 1);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(25, 25), 0xa0b0c0u);
    screen->move(CPoint(60, 60));  // out: released look, nothing sent
    EXPECT_EQ(button->getValue(), 0);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(25, 25), 0x102030u);
    // Coming back inside before the release arms the button again, so the click still counts.
    screen->move(CPoint(26, 26));
    screen->release(CPoint(26, 26));
    EXPECT_EQ(button->getValue(), 0);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 37", "changed", "changed", "end 37"}));
    EXPECT_EQ(listener.values, (std::vector<float>{1, 0}));

    // Released outside: only the return to 0 is sent.
    listener.values.clear();
    screen->press(CPoint(25, 25));
    screen->move(CPoint(60, 60));
    screen->release(CPoint(60, 60));
    // The 1 was not sent, so the listener hears no kick, just the value at rest.
    EXPECT_EQ(listener.values, (std::vector<float>{0}));

    // Return from the keyboard does the same; a right click nothing.
    listener.values.clear();
    EXPECT_EQ(screen->keyDown(virtualKey(VKEY_RETURN)), 1);
    EXPECT_EQ(screen->keyUp(virtualKey(VKEY_RETURN)), 1);
    // Button 3 is the right one; its press and release add nothing to the two values from the
    // Return key.
    screen->press(CPoint(25, 25), 3);
    screen->release(CPoint(25, 25), 3);
    EXPECT_EQ(listener.values, (std::vector<float>{1, 0}));
}

}  // namespace
