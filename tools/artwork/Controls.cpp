// The control strips: knobs over their travel, switches, legend buttons and the LED.
#include <cmath>

#include "Artwork.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double degrees) { return degrees * kPi / 180.0; }
}  // namespace

// Frame i spans i * frameHeight to (i + 1) * frameHeight, and the pointer sweeps evenly from -150
// to +150 degrees, with 0 straight up. With 101 frames a step is 3 degrees and frame 50 points up.
// It needs at least two frames, because the sweep divides by frames - 1.
void drawKnobStrip(Canvas& canvas, int frameHeight, int frames, double radius, int knurls) {
    cairo_t* cr = canvas.cr();
    // knobMarks in FrontPanel.cpp uses the same offsets from the middle, so changing them here
    // alone takes the scale off the knob. The shadow in knob() reaches radius + 6.5 below this
    // centre, so a radius up to frameHeight / 2 - 5.5 keeps it inside its own frame.
    const double cx = canvas.width() / 2.0 - 0.5, cy = frameHeight / 2.0 - 1;
    for (int i = 0; i < frames; ++i) {
        const double angle = rad(-150 + 300.0 * i / (frames - 1));
        knob(cr, cx, cy + i * frameHeight, KnobStyle{radius, knurls, true}, angle);
    }
}

void drawTypeKnobStrip(Canvas& canvas, int frameHeight) {
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0, cy = frameHeight / 2.0;
    // The angles come from the table that knobMarks reads for its marks, so frame i points at name
    // i.
    for (int i = 0; i < 4; ++i) chickenHeadKnob(cr, cx, cy + i * frameHeight, 22, rad(kTypeAngles[i]));
}

// The level rises evenly from dark to fully lit: five frames give 0, 0.25, 0.5, 0.75 and 1. At
// least two frames are needed for the division. The radius stops half a pixel short of the frame
// edge and led() paints nothing beyond it, so neighbours do not touch.
void drawLedStrip(Canvas& canvas, int frameHeight, int frames) {
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < frames; ++i)
        led(cr, canvas.width() / 2.0, frameHeight / 2.0 + i * frameHeight, frameHeight / 2.0 - 0.5,
            i / double(frames - 1));
}

void drawToggleStrip(Canvas& canvas, int frameHeight, bool horizontal) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width();
    for (int state = 0; state < 2; ++state) {
        const double cx = w / 2, cy = frameHeight / 2.0 + state * frameHeight;
        // A hex nut holding the switch in the panel.
        cairo_save(cr);
        cairo_new_path(cr);
        // With the path emptied first, the first cairo_line_to acts as a move, so the loop needs
        // no special case for its starting corner.
        for (int k = 0; k < 6; ++k) {
            const double a = rad(30 + 60 * k);
            cairo_line_to(cr, cx + std::cos(a) * 8.5, cy + 1 + std::sin(a) * 8.5);
        }
        cairo_close_path(cr);
        setColor(cr, hex(0x000000), 0.45);
        cairo_fill(cr);
        cairo_new_path(cr);
        for (int k = 0; k < 6; ++k) {
            const double a = rad(30 + 60 * k);
            cairo_line_to(cr, cx + std::cos(a) * 8, cy + std::sin(a) * 8);
        }
        cairo_close_path(cr);
        cairo_pattern_t* nut = cairo_pattern_create_linear(cx - 8, cy - 8, cx + 8, cy + 8);
        cairo_pattern_add_color_stop_rgb(nut, 0, 0.85, 0.86, 0.87);
        cairo_pattern_add_color_stop_rgb(nut, 1, 0.32, 0.33, 0.35);
        cairo_set_source(cr, nut);
        cairo_fill(cr);
        cairo_pattern_destroy(nut);
        cairo_arc(cr, cx, cy, 4.2, 0, 2 * kPi);
        setColor(cr, hex(0x1b1c1e));
        cairo_fill(cr);

        // The bat lever: off points down (or left), on points up (or right).
        const double dir = state ? -1 : 1;
        // Five pixels are kept free at the tip. In the vertical off frame the shadow ends 2.5
        // lower plus a round cap of 2.5, which just reaches the frame's bottom edge; a longer
        // lever would spill into the next frame.
        const double length = horizontal ? w / 2 - 5 : frameHeight / 2.0 - 5;
        const double ex = horizontal ? cx - dir * length : cx;
        const double ey = horizontal ? cy : cy + dir * length;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 5);
        setColor(cr, hex(0x000000), 0.45);
        cairo_move_to(cr, cx + 1.5, cy + 2.5);
        cairo_line_to(cr, ex + 1.5, ey + 2.5);
        cairo_stroke(cr);
        // The gradient runs across the lever, not along it, which shades it like a round bar; the
        // coordinate given as 0 has no effect on the result.
        cairo_pattern_t* lever = horizontal ? cairo_pattern_create_linear(0, cy - 3, 0, cy + 3)
                                            : cairo_pattern_create_linear(cx - 3, 0, cx + 3, 0);
        cairo_pattern_add_color_stop_rgb(lever, 0, 0.95, 0.95, 0.96);
        cairo_pattern_add_color_stop_rgb(lever, 0.45, 0.70, 0.71, 0.73);
        cairo_pattern_add_color_stop_rgb(lever, 1, 0.28, 0.29, 0.31);
        cairo_set_source(cr, lever);
        cairo_set_line_width(cr, 3.2);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, (cx + ex) / 2, (cy + ey) / 2);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 4.2);
        cairo_move_to(cr, (cx + ex) / 2, (cy + ey) / 2);
        cairo_line_to(cr, ex, ey);
        cairo_stroke(cr);
        cairo_pattern_destroy(lever);
        cairo_pattern_t* ball = cairo_pattern_create_radial(ex - 1, ey - 1.2, 0, ex, ey, 3.4);
        cairo_pattern_add_color_stop_rgb(ball, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(ball, 1, 0.45, 0.46, 0.48);
        cairo_arc(cr, ex, ey, 3.4, 0, 2 * kPi);
        cairo_set_source(cr, ball);
        cairo_fill(cr);
        cairo_pattern_destroy(ball);
        cairo_restore(cr);
    }
}

void drawLegendButtonStrip(Canvas& canvas, int frameHeight, const char* first, const char* second) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = frameHeight;
    const Font font{7.0, true, 0.35};
    for (int state = 0; state < 2; ++state) {
        const double y = state * h;
        cairo_save(cr);
        roundedRect(cr, 0.5, y + 0.5, w - 1, h - 1, 3);
        setColor(cr, hex(0x0b0c0d));
        cairo_fill(cr);
        roundedRect(cr, 1.5, y + 1.5, w - 3, h - 3, 2.2);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(face, 0, 0.20, 0.21, 0.23);
        cairo_pattern_add_color_stop_rgb(face, 1, 0.10, 0.11, 0.12);
        cairo_set_source(cr, face);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
        // The lit half glows from behind its legend.
        const double half = w / 2;
        // For a button 40 wide the lit area is 1.5 to 20 in frame 0 and 20 to 38.5 in frame 1,
        // which keeps the same margin to both outer edges.
        const double litX = state ? half : 1.5;
        cairo_rectangle(cr, litX, y + 2, half - 1.5, h - 4);
        cairo_pattern_t* glow = cairo_pattern_create_radial(litX + half / 2, y + h / 2, 0, litX + half / 2, y + h / 2, half * 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.62, 0.18, 0.30);
        // The outer stop has zero alpha and cairo extends it past the radius, so the rest of the
        // rectangle stays unchanged.
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.55, 0.10, 0.0);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_set_line_width(cr, 1);
        setColor(cr, hex(0x050505));
        cairo_move_to(cr, half + 0.5, y + 2);
        cairo_line_to(cr, half + 0.5, y + h - 2);
        cairo_stroke(cr);
        setColor(cr, hex(0xffffff), 0.09);
        cairo_move_to(cr, 2.5, y + 2);
        cairo_line_to(cr, w - 2.5, y + 2);
        cairo_stroke(cr);
        text(cr, first, half / 2 + 0.5, y + h / 2, font, Align::center,
             state == 0 ? color::legendLit : color::legendDim);
        text(cr, second, half + half / 2, y + h / 2, font, Align::center,
             state == 1 ? color::legendLit : color::legendDim);
        cairo_restore(cr);
    }
}

}  // namespace art
