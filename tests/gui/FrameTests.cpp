// The frame's routing of events: capture, views that leave during their own handler,
// the modal view, the view under the pointer, nested containers, and repainting.
#include "KitTestSupport.h"
#include "platform/gui/CDrawContext.h"

namespace {

class FrameTest : public OffscreenFrameTest {
protected:
    void SetUp() override { openFrame(); }
    ProbeView* addProbe(const CRect& r, CMouseEventResult result = kMouseEventHandled) {
        auto* view = new ProbeView(r, &log, result);
        EXPECT_TRUE(frame->addView(view));
        return view;
    }
    std::vector<std::string> log;
};

TEST_F(FrameTest, PressCapturesOnlyWhenTheViewAsksForMovesAndUp) {
    struct Case {
        CMouseEventResult answer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {kMouseEventHandled, {"down", "moved", "up"}},
        {kMouseDownEventHandledButDontNeedMovedOrUpEvents, {"down"}},
        {kMouseEventNotHandled, {"down"}},
    };
    for (const Case& c : cases) {
        log.clear();
        ProbeView* view = addProbe(CRect(10, 10, 50, 50), c.answer);
        CPoint p(20, 20), outside(150, 90);
        EXPECT_EQ(frame->onMouseDown(p, kLButton), c.answer);
        // Moves outside the view still reach it while it holds the capture.
        frame->onMouseMoved(outside, kLButton);
        frame->onMouseUp(outside, kLButton);
        // The first move after the release only tells the hover state, not "moved".
        EXPECT_EQ(log, c.expected) << "answer " << c.answer;
        EXPECT_EQ(frame->getMouseDownView(), nullptr);
        frame->removeView(view);
    }
}

TEST_F(FrameTest, ModalViewThatReleasesItselfInItsMouseDownGetsNoFurtherEvent) {
    auto* popup = new ProbeView(CRect(0, 0, 100, 100), &log, kMouseEventHandled);
    popup->releaseOnDown = true;
    ASSERT_TRUE(frame->setModalView(popup));
    CPoint p(30, 30);
    EXPECT_EQ(ProbeView::alive, 1);
    frame->onMouseDown(p, kLButton);
    // Alive through its own handler, gone right after, and no capture left behind.
    EXPECT_EQ(ProbeView::alive, 0);
    EXPECT_EQ(frame->getMouseDownView(), nullptr);
    EXPECT_EQ(frame->getModalView(), nullptr);
    frame->onMouseMoved(p, kLButton);
    frame->onMouseUp(p, kLButton);
    EXPECT_EQ(log, std::vector<std::string>{"down"});
}

TEST_F(FrameTest, ChildRemovedInItsMouseDownGetsNoFurtherEvent) {
    ProbeView* view = addProbe(CRect(10, 10, 50, 50));
    view->releaseOnDown = true;
    CPoint p(20, 20);
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(ProbeView::alive, 0);
    frame->onMouseMoved(p, kLButton);
    frame->onMouseUp(p, kLButton);
    EXPECT_EQ(log, std::vector<std::string>{"down"});
}

TEST_F(FrameTest, CapturedViewRemovedDuringDragDropsTheCapture) {
    ProbeView* view = addProbe(CRect(10, 10, 50, 50));
    CPoint p(20, 20);
    frame->onMouseDown(p, kLButton);
    ASSERT_EQ(frame->getMouseDownView(), view);
    frame->removeView(view, true);
    EXPECT_EQ(frame->getMouseDownView(), nullptr);
    EXPECT_EQ(ProbeView::alive, 0);
    frame->onMouseMoved(p, kLButton);
    frame->onMouseUp(p, kLButton);
    EXPECT_EQ(log, std::vector<std::string>{"down"});
}

TEST_F(FrameTest, ModalViewTakesClicksInsideItAndIgnoresTheRest) {
    ProbeView* below = addProbe(CRect(0, 0, 200, 100), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    std::vector<std::string> modalLog;
    auto* modal = new ProbeView(CRect(50, 20, 150, 80), &modalLog, kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    ASSERT_TRUE(frame->setModalView(modal));

    CPoint inside(60, 30), outside(10, 10);
    EXPECT_EQ(frame->onMouseDown(outside, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(frame->onMouseDown(inside, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FALSE(frame->onWheel(outside, kMouseWheelAxisY, 1.0f, 0));
    EXPECT_TRUE(frame->onWheel(inside, kMouseWheelAxisY, 1.0f, 0));
    EXPECT_EQ(modalLog, (std::vector<std::string>{"down", "wheel 1"}));
    EXPECT_TRUE(log.empty());

    // A second modal view and a view that already sits somewhere are refused.
    auto* second = new ProbeView(CRect(0, 0, 10, 10), &modalLog);
    EXPECT_FALSE(frame->setModalView(second));
    second->forget();
    ASSERT_TRUE(frame->setModalView(nullptr));
    EXPECT_FALSE(frame->setModalView(below));

    // Null removes the modal view without releasing it; clicks reach the views below again.
    EXPECT_EQ(ProbeView::alive, 2);
    EXPECT_FALSE(modal->isAttached());
    modal->forget();
    frame->onMouseDown(outside, kLButton);
    EXPECT_EQ(log, std::vector<std::string>{"down"});
}

TEST_F(FrameTest, CloseReleasesEveryViewAndAModalViewStillOpen) {
    addProbe(CRect(0, 0, 20, 20));
    addProbe(CRect(20, 0, 40, 20));
    ASSERT_TRUE(frame->setModalView(new ProbeView(CRect(0, 0, 100, 100), &log)));
    EXPECT_EQ(ProbeView::alive, 3);
    frame->close();
    frame = nullptr;
    EXPECT_EQ(ProbeView::alive, 0);
}

TEST_F(FrameTest, PointerEntersAndLeavesViewsAndMovesReachTheViewUnderIt) {
    ProbeView* left = addProbe(CRect(0, 0, 50, 50));
    addProbe(CRect(50, 0, 100, 50));
    CPoint a(10, 10), b(60, 10), nowhere(150, 80);
    frame->onMouseMoved(a, 0);
    frame->onMouseMoved(a, 0);
    frame->onMouseMoved(b, 0);
    frame->onMouseMoved(nowhere, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"entered", "moved", "moved", "exited", "entered", "moved", "exited"}));
    log.clear();
    frame->onMouseMoved(a, 0);
    frame->onMouseExited(a, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"entered", "moved", "exited"}));
    // A hovered view that leaves the frame is forgotten, not told again.
    frame->onMouseMoved(a, 0);
    log.clear();
    frame->removeView(left);
    frame->onMouseExited(a, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(FrameTest, NestedContainerHandsItsViewsTheirOwnCoordinates) {
    auto* box = new CViewContainer(CRect(100, 40, 200, 100));
    ASSERT_TRUE(frame->addView(box));
    auto* inner = new ProbeView(CRect(10, 10, 30, 30), &log);
    ASSERT_TRUE(box->addView(inner));
    EXPECT_EQ(inner->getFrame(), frame);
    CPoint p(115, 55);
    frame->onMouseDown(p, kLButton);
    EXPECT_EQ(inner->lastWhere, CPoint(15, 15));
    CPoint q(125, 65);
    frame->onMouseMoved(q, kLButton);
    EXPECT_EQ(inner->lastWhere, CPoint(25, 25));
    frame->onMouseUp(q, kLButton);
    // After the release the pointer is over the view: it is entered.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "moved", "up", "entered"}));
}

// Draws one colour over its rectangle and counts its draws.
struct SwatchView : CControl {
    uint32_t colour;
    int draws = 0;
    SwatchView(const CRect& r, uint32_t colour) : CControl(r), colour(colour) {}
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(MakeCColor((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff));
        context->drawRect(size, kDrawFilled);
        setDirty(false);
    }
};

TEST_F(FrameTest, IdleRepaintsExactlyTheViewsThatChanged) {
    auto* a = new SwatchView(CRect(0, 0, 50, 50), 0xff0000);
    auto* b = new SwatchView(CRect(100, 0, 150, 50), 0x0000ff);
    frame->addView(a);
    frame->addView(b);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(10, 10), 0xff0000u);
    EXPECT_EQ(screen->pixel(110, 10), 0x0000ffu);
    const int drawsA = a->draws, drawsB = b->draws;

    frame->handleIdle();  // nothing changed: nothing drawn
    EXPECT_EQ(a->draws, drawsA);
    EXPECT_EQ(b->draws, drawsB);

    b->colour = 0x00ff00;
    b->setValue(0.5f);  // a new value makes the control dirty
    frame->handleIdle();
    EXPECT_EQ(a->draws, drawsA);
    EXPECT_EQ(b->draws, drawsB + 1);
    EXPECT_EQ(screen->pixel(110, 10), 0x00ff00u);

    frame->setDirty(true);  // the whole frame at the next idle
    frame->handleIdle();
    EXPECT_EQ(a->draws, drawsA + 1);
}

TEST_F(FrameTest, BackgroundAndViewsAreClippedToTheUpdateRectangle) {
    CBitmap* bitmap = makeBandedBitmap(200, 100, {0x202020});
    frame->setBackground(bitmap);
    bitmap->forget();
    auto* swatch = new SwatchView(CRect(0, 0, 200, 100), 0xffffff);
    swatch->setMouseEnabled(false);
    frame->handleIdle();
    frame->addView(swatch);  // invalidates only its own rectangle...
    swatch->setViewSize(CRect(0, 0, 20, 20));
    auto* context = new CDrawContext(static_cast<BufferedPlatformFrame*>(screen)->getBackBuffer());
    frame->drawRect(context, CRect(0, 0, 10, 10));  // ...and a partial draw covers only its part
    context->forget();
    EXPECT_EQ(screen->pixel(5, 5), 0xffffffu);
    EXPECT_EQ(screen->pixel(15, 15), 0x202020u);
}

// The kit names no backend: a frame gets the chosen one, else the one handed in as the
// default, else no window at all.
TEST(PlatformFrameFactory, AChoiceGoesBeforeTheDefaultAndWithoutEitherNoWindowIsMade) {
    static int parent;
    const PlatformFrameFactory chosenBefore = setPlatformFrameFactory(nullptr);
    const PlatformFrameFactory defaultBefore = getPlatformFrameFactory();
    auto opens = [] {
        auto* frame = new CFrame(CRect(0, 0, 20, 10), &parent, nullptr);
        const bool open = frame->isOpen() && OffscreenFrame::of(frame);
        frame->close();
        return open;
    };
    setDefaultPlatformFrameFactory(nullptr);
    EXPECT_EQ(getPlatformFrameFactory(), nullptr);
    EXPECT_FALSE(opens());
    setDefaultPlatformFrameFactory(&OffscreenFrame::create);
    EXPECT_TRUE(opens());
    setDefaultPlatformFrameFactory(nullptr);
    setPlatformFrameFactory(&OffscreenFrame::create);
    EXPECT_TRUE(opens());
    EXPECT_EQ(setPlatformFrameFactory(nullptr), &OffscreenFrame::create);
    EXPECT_FALSE(opens());
    setDefaultPlatformFrameFactory(defaultBefore);
    setPlatformFrameFactory(chosenBefore);
}

}  // namespace
