// The back panel (12200) and its four switch images (12201 to 12204): the rear of the
// unit with its spring tank, jacks and set-up switches, and a dark plate where the window
// writes the version.
#include <cmath>

#include "Artwork.h"
#include "resources/WindowLayout.h"

namespace art {

namespace {
using namespace zyl::layout;
constexpr double kPi = 3.14159265358979323846;

const Font kLabel{7.5, true, 1.0};
const Font kSmall{6.5, true, 0.6};

// Painted from back to front as shrinking discs: a shadow one pixel lower, the metal nut, a dark
// ring and the hole. Each fill also clears the path, so the next arc starts afresh. The name goes
// 20 pixels below the centre.
void jack(cairo_t* cr, double cx, double cy, const char* name) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy + 1, 11.5, 0, 2 * kPi);
    setColor(cr, hex(0x000000), 0.5);
    cairo_fill(cr);
    cairo_pattern_t* nut = cairo_pattern_create_linear(cx - 11, cy - 11, cx + 11, cy + 11);
    cairo_pattern_add_color_stop_rgb(nut, 0, 0.86, 0.87, 0.88);
    cairo_pattern_add_color_stop_rgb(nut, 1, 0.30, 0.31, 0.33);
    cairo_arc(cr, cx, cy, 11, 0, 2 * kPi);
    cairo_set_source(cr, nut);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this releases only ours.
    cairo_pattern_destroy(nut);
    cairo_arc(cr, cx, cy, 7, 0, 2 * kPi);
    setColor(cr, hex(0x2a2b2d));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 3.4, 0, 2 * kPi);
    setColor(cr, hex(0x050505));
    cairo_fill(cr);
    cairo_restore(cr);
    engravedText(cr, name, cx, cy + 20, kSmall, Align::center, color::label);
}

// Half the shorter side as corner radius gives fully round ends: a slot 10 wide gets a radius of
// 5.
void slot(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
    setColor(cr, hex(0x050506));
    cairo_fill(cr);
    // The half-pixel inset puts the one-pixel outline on whole pixels instead of smearing it over
    // two.
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, std::min(w, h) / 2);
    setColor(cr, hex(0xffffff), 0.08);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// cx and cy are the centre of the handle, not its corner, so callers place it by its position in
// the slot. The shadow is drawn first, shifted right and down, and the handle covers most of it.
void slider(cairo_t* cr, double cx, double cy, double w, double h) {
    roundedRect(cr, cx - w / 2 + 1, cy - h / 2 + 1.5, w, h, 1.5);
    setColor(cr, hex(0x000000), 0.5);
    cairo_fill(cr);
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, 1.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.95, 0.94);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.56, 0.57);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// All inner positions derive from the outer box, so the tank can be moved or resized by its four
// numbers. The order is shadow, case, open pan, end blocks, springs, lettering and screws, each
// covering what lies below.
void springTank(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    roundedRect(cr, x + 2, y + 4, w, h, 6);
    setColor(cr, hex(0x000000), 0.45);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 6);
    cairo_pattern_t* zinc = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(zinc, 0, 0.58, 0.60, 0.60);
    cairo_pattern_add_color_stop_rgb(zinc, 0.5, 0.44, 0.46, 0.47);
    cairo_pattern_add_color_stop_rgb(zinc, 1, 0.32, 0.33, 0.34);
    cairo_set_source(cr, zinc);
    cairo_fill(cr);
    cairo_pattern_destroy(zinc);
    // The open pan: six springs between the input and output transducers.
    const double ix = x + 14, iy = y + 22, iw = w - 28, ih = h - 40;
    roundedRect(cr, ix, iy, iw, ih, 4);
    setColor(cr, hex(0x141517));
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        // Both blocks are 28 wide and 6 from the pan's end. With the panel's tank (x 28, w 824)
        // the pan runs from 42 to 838 and the blocks from 48 to 76 and from 804 to 832.
        const double bx = side ? ix + iw - 34 : ix + 6;
        roundedRect(cr, bx, iy + 5, 28, ih - 10, 3);
        cairo_pattern_t* coil = cairo_pattern_create_linear(bx, 0, bx + 28, 0);
        cairo_pattern_add_color_stop_rgb(coil, 0, 0.72, 0.45, 0.20);
        cairo_pattern_add_color_stop_rgb(coil, 1, 0.40, 0.22, 0.08);
        cairo_set_source(cr, coil);
        cairo_fill(cr);
        cairo_pattern_destroy(coil);
        // The winding lines are gathered in one path and stroked together after the loop. The
        // preceding fill has emptied the path, so the block's outline is not stroked with them.
        for (double ly = iy + 8; ly < iy + ih - 8; ly += 2.2) {
            cairo_move_to(cr, bx + 2, ly);
            cairo_line_to(cr, bx + 26, ly);
        }
        setColor(cr, hex(0x000000), 0.25);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 6; ++k) {
        // Five gaps separate six springs, hence the division by 5. With a pan height of 72 the
        // step is 52 / 5 = 10.4, and the first and last springs lie 10 pixels inside the edges.
        const double sy = iy + 10 + k * (ih - 20) / 5;
        // Starts and ends 6 pixels clear of the blocks: 82 to 798 in the example above.
        spring(cr, ix + 40, ix + iw - 40, sy, 3.4, 84, hex(0xe4e7ea));
    }
    engravedText(cr, "INPUT", ix + 20, y + 11, kSmall, Align::center, hex(0x1b1c1e));
    engravedText(cr, "OUTPUT", ix + iw - 20, y + 11, kSmall, Align::center, hex(0x1b1c1e));
    engravedText(cr, "SIX-SPRING TANK  \u00b7  LONG DECAY  \u00b7  HANDLE WITH CARE", x + w / 2, y + 11, kSmall,
                 Align::center, hex(0x1b1c1e));
    cairo_restore(cr);
    // The last argument is worked out from the position, so the four screws differ yet come out
    // the same on every run. The one at (35, 127) gets 0.35 + 2.54 = 2.89.
    for (double sx : {x + 7, x + w - 7})
        for (double sy : {y + 7, y + h - 7}) screw(cr, sx, sy, 3, sx * 0.01 + sy * 0.02);
}
}  // namespace

// Works from the background upwards, as later drawing covers earlier. Switch positions come from
// the window layout, so moving a switch there moves its label and recess too; jacks, plate and
// tank have fixed coordinates and must be kept clear of them by hand.
void drawBackPanel(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(base, 0, 0.17, 0.18, 0.20);
    cairo_pattern_add_color_stop_rgb(base, 1, 0.11, 0.12, 0.13);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, base);
    cairo_fill(cr);
    cairo_pattern_destroy(base);
    // Has to follow the base fill, which would paint over it.
    grain(canvas, 0, 0, W, H, 7, 0xbac4u, 9);  // brushed, along the panel
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0x000000), 0.8);
    // Inset by half a pixel, so the dark edge line fills exactly the outermost row and column.
    cairo_rectangle(cr, 0.5, 0.5, W - 1, H - 1);
    cairo_stroke(cr);

    engravedText(cr, "ZYL DUNLACE", 22, 20, Font{11, true, 2.0}, Align::left, color::label);
    engravedText(cr, "REAR PANEL  \u00b7  SET-UP SWITCHES", 150, 20, kSmall, Align::left, color::labelDim);

    // The switch images are drawn over these places; their names go beneath them.
    const ImageSize& feed = imageSize(kBackFeed);
    const ImageSize& mono = imageSize(kBackMonoStereo);
    const ImageSize& springs = imageSize(kBackSprings);
    const ImageSize& pan = imageSize(kBackPanBal);
    const double labelY = 104;
    // Each label is centred on its switch: the left edge plus half the image width. Dividing by
    // 2.0 keeps the half pixel of an odd width.
    engravedText(cr, "FEED", kBackFeedPlace.left + feed.width / 2.0, labelY, kLabel, Align::center, color::label);
    engravedText(cr, "INPUT", kBackMonoStereoPlace.left + mono.width / 2.0, labelY, kLabel, Align::center,
                 color::label);
    engravedText(cr, "SPRINGS", kBackSpringsPlace.left + springs.width / 2.0, labelY, kLabel, Align::center,
                 color::label);
    engravedText(cr, "PAN / BAL", kBackPanBalPlace.left + pan.width / 2.0, labelY, kLabel, Align::center,
                 color::label);
    for (const BackPlace& place : {kBackFeedPlace, kBackMonoStereoPlace, kBackSpringsPlace, kBackPanBalPlace}) {
        const ImageSize& size = imageSize(place.image);
        // The recess sticks out 3 pixels on each side, so width and height grow by 6. Its height
        // uses a single frame, not the whole strip, because the window shows one state at a time.
        roundedRect(cr, place.left - 3, place.top - 3, size.width + 6, size.frameHeight + 6, 3);
        setColor(cr, hex(0x000000), 0.3);
        cairo_fill(cr);
    }

    jack(cr, 560, 66, "IN L");
    jack(cr, 604, 66, "IN R");
    jack(cr, 668, 66, "OUT L");
    jack(cr, 712, 66, "OUT R");
    groove(cr, 636, 44, 636, 96);

    // The plate the version is written on.
    roundedRect(cr, 789, 50, 84, 40, 3);
    setColor(cr, hex(0x08090a));
    cairo_fill(cr);
    // Centred on the plate, 789 + 84 / 2 = 831, and set near its top so that the lower part stays
    // free for the version text.
    engravedText(cr, "VERSION", 831, 60, kSmall, Align::center, color::labelDim);

    // The tank ends at y 232 and its shadow at 236, above the line of text at 252.
    springTank(cr, 28, 120, 824, 112);

    engravedText(cr, "CLICK ANYWHERE TO RETURN TO THE FRONT PANEL", W / 2, 252, kSmall, Align::center,
                 color::labelDim);
    screw(cr, 8, 8, 3.6, 0.3);
    screw(cr, W - 9, 8, 3.6, 0.9);
    screw(cr, 8, H - 9, 3.6, 1.2);
    screw(cr, W - 9, H - 9, 3.6, 0.5);
}

void drawBackFeedStrip(Canvas& canvas, int frameHeight) {
    cairo_t* cr = canvas.cr();
    for (int state = 0; state < 2; ++state) {
        const double y = state * frameHeight;
        slot(cr, 6, y + 3, 10, frameHeight - 6);
        slider(cr, 11, state ? y + 10 : y + frameHeight - 10, 12, 9);
        text(cr, "I", 25, y + 8, kSmall, Align::center, state ? color::legendLit : color::legendDim);
        text(cr, "O", 25, y + frameHeight - 8, kSmall, Align::center, state ? color::legendDim : color::legendLit);
    }
}

// Frame 0 puts the handle on the left with the first legend lit, frame 1 on the right with the
// second.
void drawBackSlideStrip(Canvas& canvas, int frameHeight, const char* first, const char* second) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width();
    for (int state = 0; state < 2; ++state) {
        const double y = state * frameHeight;
        slot(cr, 6, y + 5, w - 12, 10);
        // Handle centres lie 15 from either end. With a width of 14 the left one spans 8 to 22,
        // which is 2 pixels inside the slot that begins at 6.
        slider(cr, state ? w - 15 : 15, y + 10, 14, 12);
        text(cr, first, 14, y + frameHeight - 7, kSmall, Align::center, state ? color::legendDim : color::legendLit);
        text(cr, second, w - 14, y + frameHeight - 7, kSmall, Align::center,
             state ? color::legendLit : color::legendDim);
    }
}

void drawBackSpringsStrip(Canvas& canvas, int frameHeight) {
    cairo_t* cr = canvas.cr();
    // Which of the six springs each configuration drives: left three, right three.
    constexpr bool kActive[4][6] = {
        {true, true, false, false, false, false},
        {true, true, true, false, false, false},
        {true, true, false, true, true, false},
        {true, true, true, true, true, true},
    };
    // A row of kActive and an entry of kTypeNames share the state as index, so their orders must
    // match: state 2 lights two springs on each side and reads "II II".
    for (int state = 0; state < 4; ++state) {
        const double y = state * frameHeight;
        roundedRect(cr, 1, y + 2, 212, frameHeight - 4, 3);
        setColor(cr, hex(0x0c0d0e));
        cairo_fill(cr);
        for (int k = 0; k < 6; ++k) {
            // Springs are 28 long at a pitch of 34, and the right group is moved 4 further to make
            // room for the divider. Spring 2 ends at 104 and spring 3 starts at 114; the last ends
            // at 210, inside the plate's edge at 213.
            const double x0 = 8 + k * 34 + (k >= 3 ? 4 : 0);
            const bool on = kActive[state][k];
            // Idle springs are drawn in grey rather than left out, so all six stay visible in each
            // state.
            spring(cr, x0, x0 + 28, y + frameHeight / 2.0, 6, 9, on ? color::legendLit : hex(0x4a4e53));
        }
        cairo_set_line_width(cr, 1);
        setColor(cr, hex(0xffffff), 0.12);
        // The divider stands in the gap between the groups, on a half pixel to keep the line
        // sharp.
        cairo_move_to(cr, 110.5, y + 6);
        cairo_line_to(cr, 110.5, y + frameHeight - 6);
        cairo_stroke(cr);
        roundedRect(cr, 218, y + 8, 50, frameHeight - 16, 3);
        setColor(cr, hex(0x0c0d0e));
        cairo_fill(cr);
        text(cr, kTypeNames[state], 243, y + frameHeight / 2.0, Font{8, true, 0.8}, Align::center, color::legendLit);
    }
}

}  // namespace art
