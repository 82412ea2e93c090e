// The back-panel pop-up: opening from the hot zone with a snapshot of the four switch
// states, what it draws, closing by a left click, the meters meanwhile, and a pop-up that
// cannot be shown.
#include "EditorTestSupport.h"
#include "editor/CAbout.h"
#include "editor/MyFrame.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CMovieBitmap.h"
#include "resources/WindowLayout.h"

namespace editor_test {
namespace {

class BackPanelTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        fx->setParameter(3, 0.5f);  // springs state 2
        fx->setParameter(18, 0.0f);
        openWindow();
        editor->idle();
    }
    CPoint zone() const { return CPoint(565, 147); }
    void click(const CPoint& p, int button = 1) {
        screen()->press(p, button, 0, 0);
        screen()->release(p, button, 0);
    }
    CFrame* frame() const { return editor->getFrame(); }
    // True when the screen at (x, y) shows pixel (sx, sy) of frame `image` of bitmap `id`.
    bool showsImage(int id, int image, int x, int y, int sx, int sy) {
        auto* bitmap = new CBitmap(CResourceDescription(id));
        cairo_surface_t* s = bitmap->getSurface();
        const int frameHeight = zyl::layout::imageSize(id).frameHeight;
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                             (image * frameHeight + sy) * cairo_image_surface_get_stride(s));
        const uint32_t want = row[sx];
        bitmap->forget();
        // Opaque pixels of the image come through unchanged.
        return (want >> 24) == 0xff && (screen()->pixel(x, y) & 0xffffff) == (want & 0xffffff);
    }
};

TEST_F(BackPanelTest, ZoneOpensThePopUpWithTheStatesOfThatMoment) {
    CAbout* about = editor->getBackPanelZone();
    EXPECT_EQ(about->getValue(), 0.0f);
    click(zone());
    ASSERT_NE(frame()->getModalView(), nullptr);
    EXPECT_TRUE(frame()->getModalView()->isTypeOf("CSplashScreenMyView"));
    EXPECT_EQ(about->getValue(), 1.0f);
    EXPECT_EQ(frame()->getModalView()->getViewSize(), CRect(0, 0, 880, 270));
    editor->idle();
    // The springs image drawn from its third quarter at (162, 52); an opaque pixel of it.
    const auto springs = zyl::layout::kBackSpringsPlace;
    EXPECT_TRUE(showsImage(zyl::layout::kBackSprings, 2, static_cast<int>(springs.left) + 3,
                           static_cast<int>(springs.top) + 20, 3, 20));

    // A change while open goes to the zone only; the open pop-up keeps its picture.
    const auto pan = zyl::layout::kBackPanBalPlace;
    const uint32_t before = screen()->pixel(static_cast<int>(pan.left) + 15, static_cast<int>(pan.top) + 10);
    fx->setParameter(18, 1.0f);
    EXPECT_EQ(about->getPanBalState(), 1);
    editor->idle();
    EXPECT_EQ(screen()->pixel(static_cast<int>(pan.left) + 15, static_cast<int>(pan.top) + 10), before);

    // Closing and opening again shows the new position.
    click(CPoint(400, 200));
    EXPECT_EQ(frame()->getModalView(), nullptr);
    click(zone());
    editor->idle();
    EXPECT_NE(screen()->pixel(static_cast<int>(pan.left) + 15, static_cast<int>(pan.top) + 10), before);
}

TEST_F(BackPanelTest, VersionTextIsWrittenOnThePlate) {
    click(zone());
    editor->idle();
    // Grey text on the dark plate: some pixels of the text rectangle are light.
    int light = 0;
    for (int y = 71; y < 86; ++y)
        for (int x = 797; x < 877; ++x) light += ((screen()->pixel(x, y) >> 8) & 0xff) > 120;
    EXPECT_GT(light, 15);
}

TEST_F(BackPanelTest, RightClicksNeitherOpenNorClose) {
    click(zone(), 3);
    EXPECT_EQ(frame()->getModalView(), nullptr);
    click(zone());
    ASSERT_NE(frame()->getModalView(), nullptr);
    click(CPoint(100, 100), 3);
    EXPECT_NE(frame()->getModalView(), nullptr);
    EXPECT_EQ(editor->getBackPanelZone()->getValue(), 1.0f);
}

TEST_F(BackPanelTest, WhileOpenNoControlReactsAndTheMetersHold) {
    click(zone());
    const float select = fx->getParameter(1);
    CMovieBitmap* dry = editor->getLed(ZylMurmex2Editor::kDryMeter);
    fx->dry = 1.0f;
    editor->idle();
    EXPECT_EQ(dry->getImageIndex(), 0);  // held while open
    // A click on the Select button lands on the pop-up, which closes; the button is untouched.
    click(CPoint(240, 118));
    EXPECT_EQ(fx->getParameter(1), select);
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_EQ(editor->getBackPanelZone()->getValue(), 0.0f);
    EXPECT_EQ(frame()->getMouseDownView(), nullptr);
    editor->idle();
    EXPECT_EQ(dry->getImageIndex(), 11);  // and move again after closing
}

TEST_F(BackPanelTest, PopUpThatCannotBeShownLeavesNothingAndTheMetersGoOn) {
    // Another modal view holds the frame, so the zone's pop-up is refused.
    auto* other = new CView(CRect(0, 0, 10, 10));
    ASSERT_TRUE(frame()->setModalView(other));
    const int views = frame()->getNbViews();
    CPoint p = zone();
    editor->getBackPanelZone()->onMouseDown(p, kLButton);
    EXPECT_EQ(frame()->getModalView(), other);
    EXPECT_EQ(frame()->getNbViews(), views);
    EXPECT_EQ(editor->getBackPanelZone()->getValue(), 0.0f);
    fx->dry = 1.0f;
    editor->idle();
    EXPECT_EQ(editor->getLed(ZylMurmex2Editor::kDryMeter)->getImageIndex(), 11);
    frame()->setModalView(nullptr);
    other->forget();
}

TEST_F(BackPanelTest, ClosingTheWindowWithThePopUpOpenReleasesIt) {
    click(zone());
    ASSERT_NE(frame()->getModalView(), nullptr);
    closeWindow();
    EXPECT_EQ(editor->getFrame(), nullptr);
    openWindow();
    EXPECT_EQ(editor->getBackPanelZone()->getValue(), 0.0f);
    EXPECT_EQ(editor->getFrame()->getModalView(), nullptr);
}

TEST(SplashScreenMyView, AnswersItsTypes) {
    auto* view = new CSplashScreenMyView(CRect(0, 0, 10, 10), nullptr, CPoint(1, 2));
    for (const char* name : {"CSplashScreenMyView", "CControl", "CView", "CBaseObject"}) EXPECT_TRUE(view->isTypeOf(name));
    for (const char* name : {"CSplashScreen", "CFrame", ""}) EXPECT_FALSE(view->isTypeOf(name));
    CView* copy = view->newCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getViewSize(), view->getViewSize());
    copy->forget();
    view->forget();
}

// MyFrame's own modal slot, which the window itself never fills.
class MyFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new MyFrame(CRect(0, 0, 100, 100), &parent, nullptr);
        ASSERT_TRUE(frame->isOpen());
    }
    void TearDown() override { frame->close(); }
    OffscreenPlatformScope offscreen;
    int parent = 0;
    MyFrame* frame = nullptr;
};

struct CountingView : CView {
    int downs = 0, draws = 0;
    explicit CountingView(const CRect& r) : CView(r) {}
    CMouseEventResult onMouseDown(CPoint&, const long&) override {
        ++downs;
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    void draw(CDrawContext*) override {
        ++draws;
        setDirty(false);
    }
};

TEST_F(MyFrameTest, ModalSlotTakesEveryClickAndIsDrawnOnTop) {
    auto* below = new CountingView(CRect(0, 0, 100, 100));
    frame->addView(below);
    CountingView modal(CRect(40, 40, 60, 60));
    modal.remember();  // the slot does not own it
    frame->makeModal(&modal);
    EXPECT_EQ(frame->getModal(), &modal);
    CPoint inside(50, 50), outside(5, 5);
    frame->onMouseDown(inside, kLButton);
    frame->onMouseDown(outside, kLButton);
    EXPECT_EQ(modal.downs, 2);
    EXPECT_EQ(below->downs, 0);

    auto* context = new CDrawContext(static_cast<BufferedPlatformFrame*>(OffscreenFrame::of(frame))->getBackBuffer());
    frame->drawRect(context, CRect(0, 0, 40, 40));  // touches the modal view's corner only
    EXPECT_EQ(modal.draws, 1);
    frame->drawRect(context, CRect(0, 0, 39, 39));
    EXPECT_EQ(modal.draws, 1);
    // Empty, inverted or context-less requests draw nothing and keep the clip.
    CRect clipBefore, clipAfter;
    context->getClipRect(clipBefore);
    const int drawsBefore = below->draws;
    frame->drawRect(context, CRect(10, 10, 10, 20));
    frame->drawRect(context, CRect(30, 30, 20, 20));
    frame->drawRect(nullptr, CRect(0, 0, 50, 50));
    context->getClipRect(clipAfter);
    EXPECT_EQ(clipAfter, clipBefore);
    EXPECT_EQ(below->draws, drawsBefore);
    context->forget();

    frame->closeModal();
    EXPECT_EQ(frame->getModal(), nullptr);
    frame->onMouseDown(outside, kLButton);
    EXPECT_EQ(below->downs, 1);
}

}  // namespace
}  // namespace editor_test
