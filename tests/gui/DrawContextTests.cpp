// The drawing context's line state: style, edge smoothing, global opacity and the pen.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <set>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

namespace {

class DrawContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RGB24 keeps each pixel in 32 bits with the top byte unused, which is why pixel() masks
        // it off.
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
        context = new CDrawContext(surface);
        context->setFillColor(kBlackCColor);
        context->drawRect(CRect(0, 0, 40, 20), kDrawFilled);
        context->setFrameColor(kWhiteCColor);
    }
    void TearDown() override {
        // The context draws on the surface, so it is released first.
        context->forget();
        cairo_surface_destroy(surface);
    }
    uint32_t pixel(int x, int y) {
        // Cairo may hold back drawing; the flush must precede direct reads. The stride is in
        // bytes, so the row is found before the cast to 32-bit pixels.
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
    }
    // The grey levels of every pixel.
    std::set<uint32_t> levels() {
        // The lowest byte is enough, because the tests draw only black, white and greys.
        std::set<uint32_t> s;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) s.insert(pixel(x, y) & 0xff);
        return s;
    }

    cairo_surface_t* surface = nullptr;
    CDrawContext* context = nullptr;
};

}  // namespace

TEST_F(DrawContextTest, AliasedLinesHaveNoInBetweenLevels) {
    EXPECT_EQ(context->getDrawMode(), kAntiAliasing);
    context->moveTo(CPoint(1, 1));
    context->lineTo(CPoint(38, 17));
    EXPECT_GT(levels().size(), 2u);
    EXPECT_EQ(context->getPenPosition(), CPoint(38, 17));

    // Wipes the smoothed line, whose in-between levels would otherwise still be counted; the fill
    // colour is still black from SetUp.
    context->drawRect(CRect(0, 0, 40, 20), kDrawFilled);
    context->setDrawMode(kAliasing);
    context->moveTo(CPoint(1, 1));
    context->lineTo(CPoint(38, 17));
    EXPECT_EQ(levels(), (std::set<uint32_t>{0x00, 0xff}));
}

TEST_F(DrawContextTest, DashedAndSolidLines) {
    context->setLineWidth(2);
    context->setLineStyle(kLineOnOffDash);
    // At width 2 the line covers rows 9 and 10. Pixels 0 and 4 are lit and 3 is dark, so the
    // pattern starts again after 4 pixels.
    context->drawLine(CPoint(0, 10), CPoint(40, 10));
    EXPECT_EQ(pixel(0, 10), 0xffffffu);
    EXPECT_EQ(pixel(3, 10), 0x000000u);  // the gap of the first dash
    EXPECT_EQ(pixel(4, 10), 0xffffffu);
    context->setLineStyle(kLineSolid);
    EXPECT_EQ(context->getLineStyle(), kLineSolid);
    // Drawn over the dashed line, so a dash setting left behind would show as dark gaps.
    context->drawLine(CPoint(0, 10), CPoint(40, 10));
    for (int x = 0; x < 40; ++x) EXPECT_EQ(pixel(x, 10), 0xffffffu) << x;
}

TEST_F(DrawContextTest, GlobalAlphaFadesColoursAndBitmaps) {
    context->setGlobalAlpha(0.5f);
    context->setFillColor(kWhiteCColor);
    context->drawRect(CRect(0, 0, 10, 10), kDrawFilled);
    // Half of white over black is 127.5, hence the tolerance of one around 0x80.
    EXPECT_NEAR(static_cast<int>(pixel(5, 5) & 0xff), 0x80, 1);
    CBitmap white(10, 10);
    cairo_t* cr = cairo_create(white.getSurface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    white.draw(context, CRect(20, 0, 30, 10));
    EXPECT_NEAR(static_cast<int>(pixel(25, 5) & 0xff), 0x80, 1);
    // Values above the range are held at 1, and NaN, which fails every ordered comparison, must
    // come out as 0.
    context->setGlobalAlpha(7.0f);
    EXPECT_EQ(context->getGlobalAlpha(), 1.0f);
    context->setGlobalAlpha(NAN);
    EXPECT_EQ(context->getGlobalAlpha(), 0.0f);
}
