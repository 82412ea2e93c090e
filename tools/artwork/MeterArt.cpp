/*
 * Paints four small test pictures with cairo and writes them as PNG files. writeTestImages() makes
 * a canvas for each picture, sized from the header's constants, has the local helpers draw on
 * them, and then saves them in turn. Positions and several colours come from those same constants,
 * so changing one there moves the picture and the value a test reads together.
 */
#include "MeterArt.h"

#include <cmath>
#include <cstdio>

#include "Paint.h"

namespace art::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

void fill(cairo_t* cr, uint32_t colour, double x, double y, double w, double h) {
    setColor(cr, hex(colour));
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void drawFace(Canvas& c) {
    cairo_t* cr = c.cr();
    fill(cr, kFaceColour, 0, 0, c.width(), c.height());
    // Scale: an arc with eleven ticks over the needle's travel (36 to 139.5 degrees).
    setColor(cr, hex(0x2a2418));
    cairo_set_line_width(cr, 1);
    const double px = kPivotX + 0.5, py = kPivotY + 0.5;
    // Cairo's y axis points down, so an angle counted upwards from the pivot goes in negated; the
    // negative direction then runs from 36 degrees over the top to 139.5.
    cairo_arc_negative(cr, px, py, kScaleRadius, -36 * kPi / 180, -139.5 * kPi / 180);
    cairo_stroke(cr);
    for (int i = 0; i <= 10; ++i) {
        const double a = (36 + (139.5 - 36) * i / 10) * kPi / 180;
        // Ticks 0, 5 and 10, at 36, 87.75 and 139.5 degrees, are 8 pixels long, the others 4.
        const double r1 = kScaleRadius + (i % 5 == 0 ? 8 : 4);
        cairo_move_to(cr, px + kScaleRadius * std::cos(a), py - kScaleRadius * std::sin(a));
        cairo_line_to(cr, px + r1 * std::cos(a), py - r1 * std::sin(a));
        cairo_stroke(cr);
    }
    // The red zone at the loud end (input 0 at 135 degrees and above).
    setColor(cr, hex(0xc03020));
    cairo_set_line_width(cr, 3);
    cairo_arc_negative(cr, px, py, kScaleRadius + 2, -120 * kPi / 180, -139.5 * kPi / 180);
    cairo_stroke(cr);
}

void drawPeak(Canvas& c) {
    cairo_t* cr = c.cr();
    const uint32_t colours[3] = {0x3b1009, 0xff5a1f, 0xffbf5a};
    for (int i = 0; i < 3; ++i) {
        fill(cr, 0x000000, 0, i * kPeakStrip, kPeakWidth, kPeakStrip);
        // One pixel stays black on each side: a 12 x 8 strip keeps a 10 x 6 core in its colour.
        fill(cr, colours[i], 1, i * kPeakStrip + 1, kPeakWidth - 2, kPeakStrip - 2);
    }
}

void drawTapButton(Canvas& c) {
    cairo_t* cr = c.cr();
    const uint32_t faces[2] = {kTapReleased, kTapPressed};
    for (int i = 0; i < 2; ++i) {
        const double y = i * kTapFrame;
        setColor(cr, hex(0x111316));
        roundedRect(cr, 0, y, kTapWidth, kTapFrame, 4);
        cairo_fill(cr);
        setColor(cr, hex(faces[i]));
        roundedRect(cr, 2, y + 2, kTapWidth - 4, kTapFrame - 4, 3);
        cairo_fill(cr);
    }
}

bool save(const Canvas& c, const std::string& path) {
    if (c.save(path)) return true;
    std::fprintf(stderr, "zyl-artwork: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool writeTestImages(const std::string& folder) {
    Canvas face(kFaceWidth, kFaceHeight), overlay(kOverlayWidth, kOverlayHeight);
    Canvas peak(kPeakWidth, 3 * kPeakStrip), tap(kTapWidth, 2 * kTapFrame);
    drawFace(face);
    fill(overlay.cr(), kOverlayColour, 0, 0, kOverlayWidth, kOverlayHeight);
    drawPeak(peak);
    drawTapButton(tap);
    // The && stops at the first picture that cannot be written, so the later ones are not tried.
    return save(face, folder + "/meter-face.png") && save(overlay, folder + "/meter-overlay.png") &&
           save(peak, folder + "/meter-peak.png") && save(tap, folder + "/tap-button.png");
}

}  // namespace art::test
