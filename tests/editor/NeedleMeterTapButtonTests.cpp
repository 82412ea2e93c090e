// The needle meter and the tap button, with the artwork tool's test images, drawn on the
// offscreen backend: the needle's ends and the button's images are read from the pixels.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>

#include "editor/COldVuMeter2.h"
#include "editor/CTapButton.h"
#include "tests/gui/KitTestSupport.h"
#include "tools/artwork/MeterArt.h"

namespace {

namespace img = art::test;

// A test image drawn by zyl-artwork --test-images, as a bitmap of the kit.
CBitmap* loadTestImage(const char* name) {
    const std::string path = std::string(ZYL_TEST_IMAGE_DIR) + "/" + name;
    // Cairo reports a failed load through the surface's status and not through a null pointer. The
    // check is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << path;
    // The new bitmap carries one reference that belongs to the caller, who has to give it up with
    // forget().
    auto* bitmap = new CBitmap(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    cairo_t* cr = cairo_create(bitmap->getSurface());
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    // Cairo may hold drawing back; the flush completes it before anyone reads the surface's pixels
    // directly.
    cairo_surface_flush(bitmap->getSurface());
    return bitmap;
}

constexpr double kPi = 3.14159265358979323846;
// The place is not (0, 0), so a mix-up of frame and view coordinates shows up in the pixels.
constexpr double kLeft = 10, kTop = 10;  // the meter's place in the frame
constexpr float kInner = 21, kOuter = 61;  // radii 20 and 60

// Fixture for both controls: a 220 x 120 offscreen frame, a recording listener and four images. A
// control handed to frame->addView is left to the frame, while one that is never added must be
// released by its test with forget().
class OfferedControls : public OffscreenFrameTest {
protected:
    void SetUp() override {
        openFrame(220, 120, &listener);
        face = loadTestImage("meter-face.png");
        overlay = loadTestImage("meter-overlay.png");
        peak = loadTestImage("meter-peak.png");
        tap = loadTestImage("tap-button.png");
    }
    void TearDown() override {
        OffscreenFrameTest::TearDown();
        // This drops only the fixture's own reference from loadTestImage; each control holds
        // another on its images for as long as it lives.
        for (CBitmap* b : {face, overlay, peak, tap}) b->forget();
    }

    // The caller owns the result until it is added to the frame. r2 and r3 stay
    // default-constructed, and the tag 7 is what the copy test looks for.
    COldVuMeter2* newMeter() {
        CRect size(kLeft, kTop, kLeft + img::kFaceWidth, kTop + img::kFaceHeight);
        CRect peakArea(kLeft + 2, kTop + 2, kLeft + 14, kTop + 10), r2, r3;
        return new COldVuMeter2(size, &listener, 7, face, overlay, peakArea, CPoint(kLeft, kTop + img::kOverlayTop),
                                peak, CPoint(kLeft + img::kPivotX, kTop + img::kPivotY), kInner, kOuter, 3, 4, r2, r3);
    }

    // The darkest pixel's red part in the 3 x 3 pixels round (x, y).
    int darkest(double x, double y) const {
        // The shift has no mask, so it counts on the pixel's top byte being 0; otherwise every
        // value would exceed 255 and least would never drop. Looking at nine pixels finds the thin
        // needle even where cutting a coordinate to an integer lands next to it.
        int least = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                least = std::min<int>(least, screen->pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy) >> 16);
        return least;
    }
    // The two pixels of margin on either side cover the 3 x 3 search and the cut to whole pixels,
    // so no sample near the band picks up the overlay's colour.
    static bool nearOverlay(double y) {
        const double top = kTop + img::kOverlayTop;
        return y > top - 2 && y < top + img::kOverlayHeight + 2;
    }

    RecordingListener listener;
    CBitmap *face = nullptr, *overlay = nullptr, *peak = nullptr, *tap = nullptr;
};

}  // namespace

// The angles follow 135 + 90 x input: -0.8 gives 135 - 72 = 63, and the limits -1.1 and 0.05 give
// 36 and 139.5. NaN ends at the lower limit.
TEST_F(OfferedControls, NeedleEndsFollowTheNeedleInput) {
    COldVuMeter2* meter = newMeter();
    frame->addView(meter);
    // Needle input, angle in degrees: 0 at 135 (up and to the left), -0.5 straight up;
    // inputs beyond -1.1 and 0.05 (NaN too) draw at the limits.
    const std::pair<float, double> cases[] = {
        {0.0f, 135}, {-0.5f, 90}, {-1.1f, 36}, {0.05f, 139.5}, {-0.8f, 63}, {7.0f, 139.5}, {-3.0f, 36}, {NAN, 36},
    };
    // The half pixel moves the reference point to the centre of the pivot's pixel, from which all
    // radii are measured.
    const double px = kLeft + img::kPivotX + 0.5, py = kTop + img::kPivotY + 0.5;
    for (auto [input, degrees] : cases) {
        SCOPED_TRACE(::testing::Message() << "input " << input);
        meter->setValues(input, 0, 0, 0, 0);
        meter->setDirty();
        frame->handleIdle();
        // Screen y grows downwards, so the sine is negated: 90 degrees gives dy = -1, which is up.
        const double a = degrees * kPi / 180, dx = std::cos(a), dy = -std::sin(a);
        auto at = [&](double r) { return CPoint(px + r * dx, py + r * dy); };
        // Dark along the needle from end to end...
        for (double r : {20.5, 30.0, 40.0, 50.0, 59.5}) {
            const CPoint p = at(r);
            // The overlay is painted over the needle, so a sample in its band says nothing about
            // the needle.
            if (nearOverlay(p.y)) continue;
            EXPECT_LT(darkest(p.x, p.y), 0x80) << "r " << r;
        }
        // ...the face beyond either end and beside it...
        for (double r : {15.5, 64.5}) {
            const CPoint p = at(r);
            // These two points are not tested against the overlay's band. Anyone who moves the
            // pivot or the overlay in the artwork has to keep them clear of it at every angle.
            EXPECT_EQ(screen->pixel(static_cast<int>(p.x), static_cast<int>(p.y)), img::kFaceColour) << "r " << r;
        }
        // (-dy, dx) is at right angles to the needle, so this point lies 4 pixels beside it at
        // radius 40. At 90 degrees it is (px + 4, py - 40).
        const CPoint side(px + 40 * dx - 4 * dy, py + 40 * dy + 4 * dx);
        if (!nearOverlay(side.y)) {
            EXPECT_EQ(screen->pixel(static_cast<int>(side.x), static_cast<int>(side.y)), img::kFaceColour);
        }
        // ...and the overlay over the needle where they cross.
        const double yMid = kTop + img::kOverlayTop + img::kOverlayHeight / 2.0;
        // Solves py - r sin(a) = yMid for the radius at which the needle crosses the overlay's
        // middle. The angles stay between 36 and 139.5 degrees, so the sine never comes near 0.
        // Radii outside 21 to 59 are skipped, since the needle does not reach the overlay there.
        const double rMid = (py - yMid) / std::sin(a);
        if (rMid > 21 && rMid < 59) {
            EXPECT_EQ(screen->pixel(static_cast<int>(at(rMid).x), static_cast<int>(yMid)), img::kOverlayColour);
        }
    }
    // The needle input is clamped in place by drawing.
    meter->setValues(7.0f, 0, 0, 0, 0);
    meter->setDirty();
    frame->handleIdle();
    EXPECT_EQ(meter->getValue1(), 0.05f);
    EXPECT_TRUE(meter->getTransparency());
    EXPECT_FALSE(meter->isDirty());
}

TEST_F(OfferedControls, MeterInputsHoldAndReset) {
    COldVuMeter2* meter = newMeter();
    EXPECT_EQ(meter->getValue(), 0.0f);
    EXPECT_EQ(meter->getValue1(), 1e-8f);
    // Through this setter a negative input or NaN becomes the floor 1e-9, and 4 is the ceiling.
    // setValues, further down, stores the same input unchanged, which is how the needle gets its
    // negative values.
    meter->setValue1(-0.2f);
    EXPECT_EQ(meter->getValue1(), 1e-9f);
    meter->setValue1(7.0f);
    EXPECT_EQ(meter->getValue1(), 4.0f);
    EXPECT_EQ(meter->getValue(), 1.0f);  // the kit's range
    meter->setValue1(NAN);
    EXPECT_EQ(meter->getValue1(), 1e-9f);

    // The drop from 0.8 to 0.1 starts the hold and stores -1 in place of the input. A small rise
    // to 0.3 doesn't end it, but 0.6 does.
    meter->setValue2(0.8f);
    EXPECT_FALSE(meter->getHold());
    meter->setValue2(0.1f);
    EXPECT_TRUE(meter->getHold());
    EXPECT_EQ(meter->getValue2(), -1.0f);
    meter->setValue2(0.3f);
    EXPECT_TRUE(meter->getHold());
    meter->setValue2(0.6f);
    EXPECT_FALSE(meter->getHold());
    EXPECT_EQ(meter->getValue2(), 0.6f);
    meter->setValue2(-9.0f);  // clamped to -4, and from 0.6 that starts the hold
    EXPECT_TRUE(meter->getHold());
    meter->resetHold();
    EXPECT_FALSE(meter->getHold());
    EXPECT_EQ(meter->getValue2(), 1e-7f);
    meter->setValue2(-9.0f);
    EXPECT_EQ(meter->getValue2(), -4.0f);  // below -0.5: read as a hold
    EXPECT_TRUE(meter->getHold());
    meter->resetHold();
    // Input 2 keeps negative values down to -4, yet a tiny positive one such as 5e-9 snaps to
    // 1e-9.
    meter->setValue2(5e-9f);
    EXPECT_EQ(meter->getValue2(), 1e-9f);

    meter->setValue3(9.0f);
    EXPECT_EQ(meter->getValue3(), 4.0f);
    // 0.25 and 0.125 are exact in binary, so the two text values can be compared without
    // tolerance. The control's own value becomes the sum of all five inputs, here 0.775.
    meter->setValues(-0.7f, 0.9f, 0.2f, 0.25f, 0.125f);
    EXPECT_EQ(meter->getValue1(), -0.7f);  // not clamped
    EXPECT_EQ(meter->getValue3(), 0.2f);
    EXPECT_EQ(meter->getPeakTextValue(), 0.25);
    EXPECT_EQ(meter->getVUTextValue(), 0.125);
    EXPECT_FLOAT_EQ(meter->getValue(), -0.7f + 0.9f + 0.25f + 0.2f + 0.125f);
    meter->setValues(0.0f, 0.1f, 0.0f, 0.0f, 0.0f);  // falls from 0.9: hold
    EXPECT_TRUE(meter->getHold());

    meter->resetAll();
    EXPECT_EQ(meter->getValue1(), 1.1e-7f);
    EXPECT_EQ(meter->getValue2(), 1e-7f);
    EXPECT_EQ(meter->getValue3(), 9e-8f);
    EXPECT_EQ(meter->getPeakTextValue(), 8.7e-8);
    EXPECT_EQ(meter->getVUTextValue(), 8.5e-8);
    // After a reset the control's value is 1.1e-7 + 1e-7, the first two inputs only, unlike the
    // sum of five that setValues makes.
    EXPECT_EQ(meter->getValue(), 2.1e-7f);
    meter->forget();
}

TEST_F(OfferedControls, MeterClicksCopiesAndTypes) {
    COldVuMeter2* meter = newMeter();
    // One reference is the fixture's and one the meter's. A copy takes its own, which makes three,
    // and must return it when it goes.
    EXPECT_EQ(face->getNbReference(), 2);
    frame->addView(meter);
    CPoint p(kLeft + 5, kTop + 5);
    EXPECT_EQ(frame->onMouseDown(p, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(frame->onMouseDown(p, kLButton), kMouseEventHandled);
    frame->onMouseUp(p, kLButton);
    // A whole click leaves a single entry, without the begin and end that the tap button sends
    // round its changes.
    EXPECT_EQ(listener.log, std::vector<std::string>{"changed"});

    meter->setValues(-0.3f, 0.7f, 0.5f, 1.5f, 2.5f);
    auto* copy = static_cast<COldVuMeter2*>(meter->newCopy());
    EXPECT_EQ(face->getNbReference(), 3);
    EXPECT_EQ(overlay->getNbReference(), 3);
    EXPECT_EQ(peak->getNbReference(), 3);
    EXPECT_EQ(copy->getValue1(), -0.3f);
    EXPECT_EQ(copy->getValue2(), 0.7f);
    EXPECT_EQ(copy->getVUTextValue(), 2.5);
    EXPECT_EQ(copy->getTag(), 7);
    for (const char* name : {"COldVuMeter2", "CControl", "CView", "CBaseObject"}) EXPECT_TRUE(copy->isTypeOf(name));
    EXPECT_FALSE(copy->isTypeOf("CTapButton"));
    copy->forget();
    EXPECT_EQ(face->getNbReference(), 2);
}

TEST_F(OfferedControls, TapButtonShowsPressedUntilReleasedEvenOutside) {
    const CRect r(150, 10, 150 + img::kTapWidth, 10 + img::kTapFrame);
    auto* button = new CTapButton(r, &listener, 12, img::kTapFrame, tap, CPoint(0, 0));
    frame->addView(button);
    EXPECT_TRUE(button->wantsFocus());
    const int cx = 170, cy = 20;
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(cx, cy), img::kTapReleased);

    CPoint in(160, 15), out(100, 100);
    EXPECT_EQ(frame->onMouseDown(in, kRButton), kMouseEventNotHandled);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(frame->onMouseDown(in, kLButton), kMouseEventHandled);
    EXPECT_EQ(button->getValue(), 1.0f);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(cx, cy), img::kTapPressed);
    frame->onMouseMoved(out, kLButton);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(cx, cy), img::kTapPressed);
    EXPECT_EQ(button->getValue(), 1.0f);
    // The release happens outside the button and still has to reach it through the frame;
    // otherwise the button would stay pressed and its edit would never end.
    frame->onMouseUp(out, 0);
    EXPECT_EQ(button->getValue(), 0.0f);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(cx, cy), img::kTapReleased);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 12", "changed", "changed", "end 12"}));
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));

    // A drag that comes back in (the edge counts) keeps it pressed.
    CPoint edge(r.right, r.bottom);
    // From here the button is called directly, so its own test of the edge counts and not the
    // frame's search for a view. Setting the value to 0 in between means only the move can bring
    // it back to 1.
    button->onMouseDown(in, kLButton);
    button->setValue(0.0f);
    button->onMouseMoved(edge, kLButton);
    EXPECT_EQ(button->getValue(), 1.0f);
    button->onMouseUp(edge, kLButton);
}

TEST_F(OfferedControls, TapButtonTakesReturnWithoutModifiers) {
    auto* button = new CTapButton(CRect(150, 10, 190, 30), &listener, 4, img::kTapFrame, tap, CPoint(0, 0));
    frame->addView(button);
    VstKeyCode other;
    other.character = 'a';
    // -1 means the key was not taken and 1 that it was. Both refused keys must leave the log
    // empty, so no edit is begun for them.
    EXPECT_EQ(button->onKeyDown(other), -1);
    VstKeyCode shifted;
    shifted.virt = VKEY_RETURN;
    shifted.modifier = MODIFIER_SHIFT;
    EXPECT_EQ(button->onKeyDown(shifted), -1);
    EXPECT_TRUE(listener.log.empty());

    VstKeyCode ret;
    ret.virt = VKEY_RETURN;
    EXPECT_EQ(button->onKeyDown(ret), 1);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(170, 20), img::kTapPressed);
    EXPECT_EQ(button->onKeyUp(ret), 1);
    EXPECT_EQ(button->onKeyUp(other), -1);
    frame->handleIdle();
    EXPECT_EQ(screen->pixel(170, 20), img::kTapReleased);
    // The release is not told to the listener.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 4", "changed", "end 4"}));
}

TEST_F(OfferedControls, TapButtonSizesToItsImageAndCopies) {
    auto* button = new CTapButton(CRect(5, 6, 100, 90), &listener, 3, img::kTapFrame, tap, CPoint(0, 0));
    // The rectangle starts larger than the image. Fitting keeps its top left corner, cuts it to
    // one frame, and takes the mouseable area along, so clicks match what is drawn.
    EXPECT_TRUE(button->sizeToFit());
    EXPECT_EQ(button->getViewSize(), CRect(5, 6, 5 + img::kTapWidth, 6 + img::kTapFrame));
    EXPECT_EQ(button->getMouseableArea(), button->getViewSize());
    button->setNumSubPixmaps(2);
    EXPECT_EQ(button->getNumSubPixmaps(), 2);
    auto* copy = static_cast<CTapButton*>(button->newCopy());
    EXPECT_EQ(copy->getNumSubPixmaps(), 2);
    EXPECT_EQ(copy->getHeightOfOneImage(), img::kTapFrame);
    EXPECT_EQ(copy->getViewSize(), button->getViewSize());
    for (const char* name : {"CTapButton", "CControl", "CView", "CBaseObject"}) EXPECT_TRUE(copy->isTypeOf(name));
    EXPECT_FALSE(copy->isTypeOf("COldVuMeter2"));
    copy->forget();
    button->forget();

    // Without an image there is nothing to fit to: sizeToFit reports false and leaves the
    // rectangle as it was. Like the two buttons above, this one never joins a frame, so the test
    // releases it.
    auto* bare = new CTapButton(CRect(0, 0, 10, 10), nullptr, 1, 20, nullptr, CPoint(0, 0));
    EXPECT_FALSE(bare->sizeToFit());
    EXPECT_EQ(bare->getViewSize(), CRect(0, 0, 10, 10));
    bare->forget();
}
