// The front panel (12100): the painted metal face of the unit with every control's name,
// the knob scales, the group headers, the spring window, the preset strip's recess and
// the name plate.
#include <cmath>
#include <cstring>

#include "Artwork.h"
#include "resources/WindowLayout.h"

namespace art {

namespace {
using namespace zyl::layout;
constexpr double kPi = 3.14159265358979323846;
double rad(double degrees) { return degrees * kPi / 180.0; }

const Font kLabel{8.5, true, 0.25};
const Font kSmallLabel{6.5, true, 0.4};
const Font kHeader{8, true, 2.2};

// One row per knob, matched to a Place by its tag in knobMarks.
struct ScaleEnds {
    int tag;
    const char* low;
    const char* high;
};
// The values at the two ends of each knob's travel, as the host shows them.
using namespace zyl;
// A knob whose tag has no row here still gets its scale and caption, just no end values.
constexpr ScaleEnds kEnds[] = {
    {kTimeA, "0", "10"},     {kTimeB, "0", "10"},     {kHpfA, "20", "2k"},          {kHpfB, "20", "2k"},
    {kPresenA, "0", "10"},   {kPresenB, "0", "10"},   {kDampA, "400", "5k"},        {kDampB, "400", "5k"},
    {kTrimA, "-15", "+15"},  {kTrimB, "-15", "+15"},  {kDiffus, "0", "10"},         {kSpread, "0", "10"},
    {kPanKnob, "L", "R"},    {kDry, "-\u221e", "+12"}, {kWet, "-\u221e", "+12"},
};

// Centres the name between x0 and x1 and runs a groove up to it from each side. For 20 to 214 the
// centre is 117; a name 40 wide gives half = 27, so the grooves cover 20 to 90 and 144 to 214. The
// 7 is the clearance on each side, so a longer name shortens the grooves.
void header(cairo_t* cr, const char* name, double x0, double x1, double y) {
    const double cx = (x0 + x1) / 2;
    const double half = textWidth(cr, name, kHeader) / 2 + 7;
    groove(cr, x0, y, cx - half, y);
    groove(cr, cx + half, y, x1, y);
    engravedText(cr, name, cx, y + 0.5, kHeader, Align::center, color::accent);
}

// Draws what surrounds a knob, measured from the size of a single frame of its image, so the marks
// follow when the place or the image size changes. The Type selector gets named positions and
// returns early; other knobs get a scale, a caption and end values.
void knobMarks(cairo_t* cr, const Place& place) {
    const ImageSize& image = imageSize(place.image);
    const double cx = place.left + image.width / 2.0 - 0.5;
    const double cy = place.top + image.frameHeight / 2.0 - 1;
    const double r = image.width / 2.0 - 2;
    if (place.image == kTypeKnob) {
        for (int i = 0; i < 4; ++i) {
            const double a = rad(kTypeAngles[i]);
            // Angles run clockwise from straight up while y grows downwards, hence sine for x and
            // minus cosine for y: 0 degrees gives (0, -1) and 90 degrees gives (1, 0).
            const double sx = std::sin(a), sy = -std::cos(a);
            cairo_set_line_width(cr, 1.4);
            setColor(cr, color::label, 0.9);
            cairo_move_to(cr, cx + sx * (r - 1), cy + sy * (r - 1));
            cairo_line_to(cr, cx + sx * (r + 3), cy + sy * (r + 3));
            cairo_stroke(cr);
            // The four angles, 45 to 135 degrees, all lie on the right of the knob, so
            // left-aligned names grow away from it. An angle on the left side would need the other
            // alignment.
            engravedText(cr, kTypeNames[i], cx + sx * (r + 6), cy + sy * (r + 6) + 0.5, kSmallLabel, Align::left,
                         color::label);
        }
        // The caption goes to the left because the position names take up the right side.
        engravedText(cr, parameterCaption(place.tag), place.left - 4, cy + 20, kLabel, Align::right, color::label);
        return;
    }
    knobScale(cr, cx, cy, r + 3, r + 6.5, 11);
    const double labelY = place.top + image.frameHeight + 9;
    engravedText(cr, parameterCaption(place.tag), cx, labelY, kLabel, Align::center, color::label);
    // The end values sit just outside the last ticks, above the name.
    for (const ScaleEnds& ends : kEnds) {
        if (ends.tag != place.tag) continue;
        // The offsets belong to 150 degrees, mirrored for the low end. With r = 30, ex is 0.5 * 37
        // + 2 = 20.5 and ey is about 0.866 * 36 = 31.2. The low value ends 20.5 left of the centre
        // and the high one starts 20.5 right of it, both growing outwards.
        const double ex = std::sin(rad(150)) * (r + 7) + 2, ey = -std::cos(rad(150)) * (r + 6);
        engravedText(cr, ends.low, cx - ex, cy + ey, kSmallLabel, Align::right, color::labelDim);
        engravedText(cr, ends.high, cx + ex, cy + ey, kSmallLabel, Align::left, color::labelDim);
    }
}

// Paints from back to front: light edge, dark well, transducers, springs, sheen, rim. The contents
// are drawn under a clip to the well's rounded outline, so they cannot spill onto the panel.
void springWindow(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    // One pixel larger on every side than the well, which then covers all but a thin light border.
    roundedRect(cr, x - 1, y - 1, w + 2, h + 2, 5);
    setColor(cr, hex(0xffffff), 0.07);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 4.5);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(well, 0, 0.03, 0.035, 0.04);
    cairo_pattern_add_color_stop_rgb(well, 1, 0.10, 0.11, 0.12);
    cairo_set_source(cr, well);
    // Keeps the path for the clip that follows. A plain fill would clear it, and clipping to an
    // empty path would hide everything drawn inside.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Transducers at both ends, three springs between them.
    for (int side = 0; side < 2; ++side) {
        // Both blocks are 12 wide and stand 4 from the window's ends: for x = 480 and w = 160 they
        // start at 484 and 624.
        const double bx = side ? x + w - 16 : x + 4;
        roundedRect(cr, bx, y + 5, 12, h - 10, 2);
        cairo_pattern_t* block = cairo_pattern_create_linear(bx, 0, bx + 12, 0);
        cairo_pattern_add_color_stop_rgb(block, 0, 0.42, 0.44, 0.46);
        cairo_pattern_add_color_stop_rgb(block, 1, 0.17, 0.18, 0.19);
        cairo_set_source(cr, block);
        cairo_fill(cr);
        cairo_pattern_destroy(block);
        for (int k = 0; k < 3; ++k) {
            // With y = 86 and h = 48 the dots sit at 98, 110 and 122, the same heights the springs
            // use below; change both formulas together.
            cairo_arc(cr, bx + 6, y + 12 + k * (h - 24) / 2, 1.6, 0, 2 * kPi);
            setColor(cr, hex(0xb87333));
            cairo_fill(cr);
        }
    }
    for (int k = 0; k < 3; ++k) {
        const double sy = y + 12 + k * (h - 24) / 2;
        // The springs run between the inner edges of the two blocks, x + 16 and x + w - 16.
        spring(cr, x + 16, x + w - 16, sy, 3.6, 26, hex(0xd9dde0));
    }
    // Glass: a faint sheen across the window.
    cairo_move_to(cr, x + w * 0.12, y);
    // The top edge spans 12% to 32% of the width and the bottom 2% to 22%, so the band leans by a
    // tenth of the width.
    cairo_line_to(cr, x + w * 0.32, y);
    cairo_line_to(cr, x + w * 0.22, y + h);
    cairo_line_to(cr, x + w * 0.02, y + h);
    cairo_close_path(cr);
    setColor(cr, hex(0xffffff), 0.05);
    cairo_fill(cr);
    // Lifts the clip before the rim is stroked over the finished window.
    cairo_restore(cr);
    cairo_save(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 4.5);
    setColor(cr, hex(0x000000), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Takes the edges of the recess, not a width and height as springWindow does: 14, 436, 242, 264 is
// a recess 422 wide and 22 high.
void stripRecess(cairo_t* cr, double x0, double x1, double y0, double y1) {
    cairo_save(cr);
    // The same shape one pixel lower; the recess painted over it leaves only a light lip along the
    // bottom.
    roundedRect(cr, x0, y0 + 1, x1 - x0, y1 - y0, 3);
    setColor(cr, hex(0xffffff), 0.06);
    cairo_fill(cr);
    roundedRect(cr, x0, y0, x1 - x0, y1 - y0, 3);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.08, 0.09, 0.10);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.15, 0.16, 0.18);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}
}  // namespace

// Later drawing covers earlier drawing, so the metal and its grain come first and the lettering
// after. Knob marks take their positions from kPlaces, but the other captions, grooves and windows
// use fixed pixel positions here and must be moved by hand when the layout changes.
void drawFrontPanel(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();

    // Powder-coated metal, lit from above.
    cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(base, 0, color::panelTop.r, color::panelTop.g, color::panelTop.b);
    cairo_pattern_add_color_stop_rgb(base, 1, color::panelBottom.r, color::panelBottom.g, color::panelBottom.b);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, base);
    cairo_fill(cr);
    cairo_pattern_destroy(base);
    grain(canvas, 0, 0, W, H, 5, 0x5eed1234u);
    // The edge of the face plate.
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0xffffff), 0.16);
    // A line one pixel wide centred on y = 0.5 fills exactly the first pixel row; on a whole
    // coordinate it would be smeared across two rows. The half-pixel rectangles below rely on the
    // same thing.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, W, 0.5);
    cairo_stroke(cr);
    setColor(cr, hex(0x000000), 0.7);
    cairo_rectangle(cr, 0.5, 0.5, W - 1, H - 1);
    cairo_stroke(cr);
    setColor(cr, hex(0x000000), 0.35);
    cairo_rectangle(cr, 2.5, 2.5, W - 5, H - 5);
    cairo_stroke(cr);

    // Sections.
    groove(cr, 472, 8, 472, 232);
    groove(cr, 646, 8, 646, 232);
    header(cr, "SET A", 20, 214, 14);
    header(cr, "SET B", 264, 466, 14);
    header(cr, "STEREO", 652, 744, 14);

    for (const Place& place : kPlaces)
        if (place.kind == Kind::knob) knobMarks(cr, place);

    // Select: set A to the left, set B to the right, each with its LED.
    engravedText(cr, parameterCaption(kSelect), 241, 140, kLabel, Align::center, color::label);
    engravedText(cr, "A", 183, 124, kLabel, Align::right, color::accent);
    engravedText(cr, "B", 302, 124, kLabel, Align::left, color::accent);

    // Mo/St and Type at the top of the middle section.
    engravedText(cr, parameterCaption(kMonoStereo), 571, 11.5, kLabel, Align::left, color::label);

    // The spring window and the rear-panel plate below it.
    springWindow(cr, 480, 86, 160, 48);
    roundedRect(cr, 484.5, 140.5, 155, 13, 3);
    setColor(cr, hex(0x000000), 0.25);
    cairo_fill(cr);
    // The plate runs from 484.5 to 639.5, so 562 is its centre.
    engravedText(cr, "REAR PANEL \u25b8", 562, 147.5, kSmallLabel, Align::center, color::labelDim);

    // Feed IO: the switch, its two positions, the LED that shows it on.
    engravedText(cr, parameterCaption(kFeedIO), 524, 203, kLabel, Align::center, color::label);
    engravedText(cr, "I", 543, 161, kLabel, Align::left, color::label);
    engravedText(cr, "O", 543, 189, kLabel, Align::left, color::label);
    engravedText(cr, "ON", 586, 203, kSmallLabel, Align::center, color::labelDim);

    // Quality, above its button.
    engravedText(cr, parameterCaption(kQuality), 550, 235, kLabel, Align::center, color::label);

    // Pan/Bal beside its button, the two peak LEDs above the level knobs.
    engravedText(cr, parameterCaption(kPanBal), 792, 17.5, kLabel, Align::right, color::label);
    engravedText(cr, "PEAK", 729, 109, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "PEAK", 830, 109, kSmallLabel, Align::center, color::labelDim);

    // The preset strip's recess and what its parts are.
    stripRecess(cr, 14, 436, 242, 264);
    // This recess is centred on 843, where its MANUAL caption is placed.
    stripRecess(cr, 830, 856, 242, 264);
    engravedText(cr, "BANK", 51, 236, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "PRESET", 126, 236, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "NAME", 240, 236, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "MEMO A", 369, 236, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "MEMO B", 412, 236, kSmallLabel, Align::center, color::labelDim);
    engravedText(cr, "MANUAL", 843, 236, kSmallLabel, Align::center, color::labelDim);

    // Name plate.
    engravedText(cr, "ZYL DUNLACE", 740, 238, Font{15, true, 2.4}, Align::center, color::label);
    engravedText(cr, "SPRING REVERB EMULATOR", 740, 254, Font{6.5, true, 2.1}, Align::center, color::accent);

    // The far screws are placed from the canvas size: with W - 1 as the last pixel column, W - 9
    // mirrors column 8.
    screw(cr, 8, 8, 3.6, 0.4);
    screw(cr, W - 9, 8, 3.6, 1.1);
    screw(cr, 8, H - 9, 3.6, 0.8);
    screw(cr, W - 9, H - 9, 3.6, 0.2);
}

}  // namespace art
