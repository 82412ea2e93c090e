/*
 * Draws the building blocks of the artwork with cairo, from lettering and grooves to knobs, LEDs
 * and springs, and provides the canvas they go on. Canvas owns an ARGB32 image and a context; the
 * drawing functions paint over what is there and then restore the graphics state, so callers
 * decide the order of the layers. roundedRect and setColor differ: they leave a path or a source
 * behind for the caller to use. grain bypasses the context and edits the pixels. Angles for knobs
 * and scales run clockwise from straight up, in radians for knobs and degrees for knobScale.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double degrees) { return degrees * kPi / 180.0; }

// Small deterministic generator, so that every build draws the same grain.
struct Random {
    uint32_t state;
    // Xorshift: three shifts mix the state, which is both the result and the next seed. Zero would
    // stay zero for good, so the state has to start nonzero; grain sees to that by setting the
    // lowest bit.
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double uniform() { return (next() & 0xffffff) / double(0x1000000); }
};

void selectFont(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.mono ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
}

// Byte length of the UTF-8 character at s.
size_t charLength(const char* s) {
    // The top bits of the first byte give the length: 0xE2, which starts the infinity sign,
    // shifted right by 4 is 14, so 3. Anything else counts as 4, so s has to point at the start of
    // a character in well-formed UTF-8.
    const auto c = static_cast<unsigned char>(*s);
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    return 4;
}
}  // namespace

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColor(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Canvas::Canvas(int width, int height)
    : w(width), h(height), image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      context(cairo_create(image)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Without metric hinting the advance widths are not rounded to whole pixels, so the sums in
    // textWidth stay accurate at small sizes.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    cairo_destroy(context);
    cairo_surface_destroy(image);
}

bool Canvas::save(const std::string& path) const {
    cairo_surface_flush(image);
    return cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Measures one character at a time because text() places them that way, so the two agree. Spacing
// goes between characters but not after the last: three characters of 6 with a spacing of 2.2 make
// 18 + 4.4 = 22.4. An empty string gives 0.
double textWidth(cairo_t* cr, const char* s, const Font& font) {
    cairo_save(cr);
    selectFont(cr, font);
    double width = 0;
    int count = 0;
    char glyph[8];
    for (const char* p = s; *p;) {
        const size_t n = charLength(p);
        std::memcpy(glyph, p, n);
        glyph[n] = 0;
        cairo_text_extents_t e;
        cairo_text_extents(cr, glyph, &e);
        width += e.x_advance;
        ++count;
        p += n;
    }
    cairo_restore(cr);
    return width + (count > 1 ? (count - 1) * font.spacing : 0);
}

// y is the middle of the capitals, not the baseline. The height of an H decides it, so descenders
// do not shift the line: with capitals 6 high and y at 100 the baseline is 103. Characters are
// drawn singly, since cairo_show_text has no letter spacing.
void text(cairo_t* cr, const char* s, double x, double y, const Font& font, Align align, const Rgb& c,
          double alpha) {
    const double width = textWidth(cr, s, font);
    cairo_save(cr);
    selectFont(cr, font);
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    double px = x;
    if (align == Align::center) px = x - width / 2;
    if (align == Align::right) px = x - width;
    const double baseline = y + capital.height / 2;
    setColor(cr, c, alpha);
    char glyph[8];
    for (const char* p = s; *p;) {
        const size_t n = charLength(p);
        std::memcpy(glyph, p, n);
        glyph[n] = 0;
        cairo_move_to(cr, px, baseline);
        cairo_show_text(cr, glyph);
        cairo_text_extents_t e;
        cairo_text_extents(cr, glyph, &e);
        px += e.x_advance + font.spacing;
        p += n;
    }
    cairo_restore(cr);
}

// Three copies: a faint light one 0.8 below, a dark one 0.6 above and the plain one last, so that
// it covers the others except at their edges. That reads as letters cut into the metal and lit
// from above.
void engravedText(cairo_t* cr, const char* s, double x, double y, const Font& font, Align align,
                  const Rgb& c) {
    text(cr, s, x, y + 0.8, font, align, hex(0xffffff), 0.06);
    text(cr, s, x, y - 0.6, font, align, color::engraveDark, 0.55);
    text(cr, s, x, y, font, align, c);
}

// The new sub path keeps cairo from joining the first corner to an earlier current point, such as
// the one text() leaves behind. Cairo links the arcs with straight sides. r should not exceed half
// the shorter side, or the corners would overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void groove(cairo_t* cr, double x0, double y0, double x1, double y1) {
    const bool vertical = std::fabs(x1 - x0) < std::fabs(y1 - y0);
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    setColor(cr, color::engraveDark, 0.8);
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
    setColor(cr, hex(0xffffff), 0.08);
    const double dx = vertical ? 1 : 0, dy = vertical ? 0 : 1;
    cairo_move_to(cr, x0 + 0.5 + dx, y0 + 0.5 + dy);
    cairo_line_to(cr, x1 + 0.5 + dx, y1 + 0.5 + dy);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Shifts brightness by a random amount between -strength and +strength. The area is in device
// pixels and ignores the context's transform and clip; x and y have to be zero or more, since just
// the far edges are limited to the canvas. streak is how many neighbouring pixels in a row share
// one value, at least 1, so larger numbers give brushed lines.
void grain(Canvas& canvas, double x, double y, double w, double h, double strength, uint32_t seed, int streak) {
    cairo_surface_t* s = canvas.surface();
    // Cairo must finish its own drawing before the pixels are touched directly, and
    // cairo_surface_mark_dirty at the end tells it that they have changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    Random random{seed | 1};
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(canvas.width(), static_cast<int>(x + w));
    const int y1 = std::min(canvas.height(), static_cast<int>(y + h));
    for (int py = y0; py < y1; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
        double held = 0;
        for (int px = x0; px < x1; ++px) {
            // Drawn before the check for transparent pixels, so holes in the image do not shift
            // the random sequence.
            if ((px - x0) % streak == 0) held = (random.uniform() - 0.5) * 2 * strength;
            const uint32_t v = row[px];
            const uint32_t a = v >> 24;
            if (a == 0) continue;
            auto shift = [&](int channel) {
                // ARGB32 holds colours multiplied by alpha, so the shift is scaled by alpha and
                // the result may not exceed it. With alpha 128 and a shift of 5, lround(2.51) adds
                // 3: a channel of 127 becomes 130 and is clamped to 128.
                const int c = static_cast<int>((v >> channel) & 0xff) + static_cast<int>(std::lround(held * a / 255.0));
                return static_cast<uint32_t>(std::clamp(c, 0, static_cast<int>(a))) << channel;
            };
            row[px] = (a << 24) | shift(16) | shift(8) | shift(0);
        }
    }
    cairo_surface_mark_dirty(s);
}

void screw(cairo_t* cr, double cx, double cy, double r, double angle) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy + 0.6, r + 0.8, 0, 2 * kPi);
    setColor(cr, hex(0x000000), 0.45);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.78, 0.79, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.31, 0.33);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, r * 0.32);
    setColor(cr, hex(0x1a1b1d), 0.85);
    for (int i = 0; i < 2; ++i) {
        const double a = angle + i * kPi / 2;
        cairo_move_to(cr, cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7);
    }
    // Both slots go into one stroke, so the partly transparent crossing is not painted twice and
    // does not come out darker.
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Paints from the panel upwards, so later parts cover earlier ones. angle moves the knurls and the
// pointer, while the gradients are placed from cx and cy, so the light stays still over a strip of
// frames.
void knob(cairo_t* cr, double cx, double cy, const KnobStyle& style, double angle) {
    const double r = style.radius;
    cairo_save(cr);
    // Shadow on the panel, lit from the top left.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx + 1.5, cy + 3, r * 0.6, cx + 1.5, cy + 3, r + 3.5);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.75);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_arc(cr, cx + 1.5, cy + 3, r + 3.5, 0, 2 * kPi);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);

    // The skirt: black, knurled at its rim; the knurls turn with the knob.
    cairo_pattern_t* skirt = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 0.20, 0.21, 0.23);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 0.05, 0.05, 0.06);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);
    cairo_set_line_width(cr, 1.1);
    for (int i = 0; i < style.knurls; ++i) {
        const double a = angle + i * 2 * kPi / style.knurls;
        const double light = 0.5 + 0.5 * std::cos(a - rad(-45) - kPi / 2);  // brighter towards the top left
        setColor(cr, mix(hex(0x050506), hex(0x55595e), light * 0.8));
        cairo_move_to(cr, cx + std::sin(a) * r * 0.86, cy - std::cos(a) * r * 0.86);
        cairo_line_to(cr, cx + std::sin(a) * (r - 0.4), cy - std::cos(a) * (r - 0.4));
        cairo_stroke(cr);
    }
    // Rim highlight.
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, cx, cy, r - 0.5, rad(180 + 10), rad(360 - 10));
    setColor(cr, hex(0xffffff), 0.18);
    cairo_stroke(cr);

    // The cap: turned aluminium with machining rings; its light does not turn.
    const double capR = r * 0.7;
    cairo_arc(cr, cx, cy + 0.8, capR + 0.8, 0, 2 * kPi);
    setColor(cr, hex(0x000000), 0.6);
    cairo_fill(cr);
    cairo_pattern_t* cap = cairo_pattern_create_linear(cx - capR, cy - capR, cx + capR, cy + capR);
    cairo_pattern_add_color_stop_rgb(cap, 0, 0.86, 0.87, 0.88);
    cairo_pattern_add_color_stop_rgb(cap, 0.5, 0.62, 0.64, 0.66);
    cairo_pattern_add_color_stop_rgb(cap, 1, 0.36, 0.38, 0.40);
    cairo_arc(cr, cx, cy, capR, 0, 2 * kPi);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    cairo_set_line_width(cr, 0.5);
    // Rings 1.3 apart up to the cap's edge; a radius of 22 gives a cap of 15.4 and 11 rings, from
    // 1.5 to 14.5.
    for (double rr = 1.5; rr < capR; rr += 1.3) {
        setColor(cr, hex(0xffffff), (static_cast<int>(rr * 7) % 3 == 0) ? 0.10 : 0.04);
        cairo_arc(cr, cx, cy, rr, 0, 2 * kPi);
        cairo_stroke(cr);
    }
    cairo_pattern_t* shine = cairo_pattern_create_radial(cx - capR * 0.35, cy - capR * 0.4, 0, cx - capR * 0.35,
                                                         cy - capR * 0.4, capR * 0.9);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
    cairo_arc(cr, cx, cy, capR, 0, 2 * kPi);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);

    // The pointer: a cream line across the skirt, continued as a black groove on the cap.
    const double sx = std::sin(angle), sy = -std::cos(angle);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (style.capLine) {
        cairo_set_line_width(cr, 2.2);
        setColor(cr, hex(0x141414), 0.9);
        cairo_move_to(cr, cx + sx * capR * 0.15, cy + sy * capR * 0.15);
        cairo_line_to(cr, cx + sx * capR * 0.92, cy + sy * capR * 0.92);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, r > 28 ? 3.4 : 3.0);
    setColor(cr, hex(0x000000), 0.5);
    // The pointer fills the gap between cap and rim: for a radius of 22 it runs from 17.4 to 20.2.
    // Below a radius of about 12.7 the two ends would swap places.
    cairo_move_to(cr, cx + sx * (capR + 2), cy + sy * (capR + 2) + 0.6);
    cairo_line_to(cr, cx + sx * (r - 1.8), cy + sy * (r - 1.8) + 0.6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, r > 28 ? 2.6 : 2.3);
    setColor(cr, hex(0xf4ecd6));
    cairo_move_to(cr, cx + sx * (capR + 2), cy + sy * (capR + 2));
    cairo_line_to(cr, cx + sx * (r - 1.8), cy + sy * (r - 1.8));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void chickenHeadKnob(cairo_t* cr, double cx, double cy, double radius, double angle) {
    cairo_save(cr);
    // Cairo transforms points as they are added and does not save the path with the state, so
    // after the inner restore the turned outline is still there while the transform is gone. The
    // gradients are therefore set in panel directions and do not turn.
    auto outline = [&](double dx, double dy) {
        cairo_save(cr);
        cairo_translate(cr, cx + dx, cy + dy);
        cairo_rotate(cr, angle);
        const double body = radius * 0.62;
        cairo_move_to(cr, -body * 0.55, body * 0.85);
        cairo_curve_to(cr, -body * 1.25, body * 0.2, -body * 0.55, -radius * 0.55, -radius * 0.14, -radius * 0.97);
        cairo_line_to(cr, radius * 0.14, -radius * 0.97);
        cairo_curve_to(cr, body * 0.55, -radius * 0.55, body * 1.25, body * 0.2, body * 0.55, body * 0.85);
        cairo_curve_to(cr, body * 0.3, body * 1.05, -body * 0.3, body * 1.05, -body * 0.55, body * 0.85);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    // Shadow, then the black body lit from the top left.
    outline(1.5, 2.8);
    setColor(cr, hex(0x000000), 0.5);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.66, 0, 2 * kPi);
    // Joins the circle already in the path. Both run in the same direction, so cairo's default
    // winding rule fills their union without a hole.
    outline(0, 0);
    cairo_pattern_t* body = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.26, 0.27, 0.29);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.04, 0.04, 0.05);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_arc(cr, cx, cy, radius * 0.66, 0, 2 * kPi);
    cairo_pattern_t* dome = cairo_pattern_create_radial(cx - radius * 0.25, cy - radius * 0.3, 0, cx, cy, radius * 0.66);
    cairo_pattern_add_color_stop_rgba(dome, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(dome, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    // The inlaid pointer line.
    const double sx = std::sin(angle), sy = -std::cos(angle);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.2);
    setColor(cr, hex(0xf4ecd6));
    cairo_move_to(cr, cx + sx * radius * 0.3, cy + sy * radius * 0.3);
    cairo_line_to(cr, cx + sx * radius * 0.86, cy + sy * radius * 0.86);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void knobScale(cairo_t* cr, double cx, double cy, double r0, double r1, int ticks, double from, double to) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < ticks; ++i) {
        // Both ends get a tick, which needs ticks to be 2 or more. Eleven ticks from -150 to 150
        // fall 30 degrees apart, and i = 5 sits at 0, the middle one drawn longer.
        const double a = rad(from + (to - from) * i / (ticks - 1));
        const bool major = i == 0 || i == ticks - 1 || (ticks == 11 && i == 5);
        const double outer = major ? r1 + 1.5 : r1;
        const double sx = std::sin(a), sy = -std::cos(a);
        cairo_set_line_width(cr, major ? 1.6 : 1.1);
        setColor(cr, color::engraveDark, 0.6);
        cairo_move_to(cr, cx + sx * r0, cy + sy * r0 - 0.6);
        cairo_line_to(cr, cx + sx * outer, cy + sy * outer - 0.6);
        cairo_stroke(cr);
        setColor(cr, color::label, major ? 0.95 : 0.7);
        cairo_move_to(cr, cx + sx * r0, cy + sy * r0);
        cairo_line_to(cr, cx + sx * outer, cy + sy * outer);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// level runs from 0, off, to 1, fully lit, and blends the lens colours, the glow and the
// reflection; mix does not clamp it.
void led(cairo_t* cr, double cx, double cy, double r, double level) {
    cairo_save(cr);
    // Chrome bezel.
    cairo_pattern_t* bezel = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.75, 0.76, 0.78);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.18, 0.19, 0.2);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    const double lens = r * 0.72;
    cairo_arc(cr, cx, cy, lens + 0.6, 0, 2 * kPi);
    setColor(cr, hex(0x000000), 0.8);
    cairo_fill(cr);
    // The lens: dark red when off, glowing orange when lit.
    const Rgb core = mix(color::ledOff, mix(color::ledOn, hex(0xffe0a0), 0.55), level);
    const Rgb edge = mix(hex(0x1c0604), color::ledOn, level);
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx, cy, 0, cx, cy, lens);
    cairo_pattern_add_color_stop_rgb(glass, 0, core.r, core.g, core.b);
    cairo_pattern_add_color_stop_rgb(glass, 1, edge.r, edge.g, edge.b);
    cairo_arc(cr, cx, cy, lens, 0, 2 * kPi);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    if (level > 0) {
        // The glow is clear at half the lens radius, strongest at 0.36r + 0.7 * 0.64r = 0.81r,
        // just outside the lens at 0.72r, and clear again at r, so its brightest ring falls on the
        // bezel.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, lens * 0.5, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(glow, 0, color::ledOn.r, color::ledOn.g, color::ledOn.b, 0.0);
        cairo_pattern_add_color_stop_rgba(glow, 0.7, 1.0, 0.5, 0.2, 0.45 * level);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.4, 0.1, 0.0);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    // Reflection of the room light.
    cairo_save(cr);
    cairo_translate(cr, cx - lens * 0.32, cy - lens * 0.38);
    cairo_scale(cr, lens * 0.45, lens * 0.28);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The ellipse is in the path by now, so the transform can go. The colour is set after the
    // restore, which would otherwise bring back the earlier source.
    cairo_restore(cr);
    setColor(cr, hex(0xffffff), 0.35 + 0.25 * level);
    cairo_fill(cr);
    cairo_restore(cr);
}

void spring(cairo_t* cr, double x0, double x1, double y, double radius, int turns, const Rgb& metal, double alpha) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int steps = turns * 24;
    const double pitch = (x1 - x0) / turns;
    // Back halves of the coils first, darker; then the front halves over them.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass ? 1.1 : 0.9);
        for (int i = 0; i < steps; ++i) {
            const double u0 = 2 * kPi * i / 24.0, u1 = 2 * kPi * (i + 1) / 24.0;
            const bool front = std::cos((u0 + u1) / 2) > 0;
            if (front != (pass == 1)) continue;
            // x advances by one pitch a turn and also swings by 0.35 of it. As 0.35 * 2 * pi = 2.2
            // is more than 1, x runs backwards for part of the turn, and the line forms loops
            // instead of a wave.
            const double ax = x0 + pitch * u0 / (2 * kPi) + std::cos(u0) * pitch * 0.35;
            const double bx = x0 + pitch * u1 / (2 * kPi) + std::cos(u1) * pitch * 0.35;
            const double ay = y + std::sin(u0) * radius, by = y + std::sin(u1) * radius;
            const double light = front ? 0.55 + 0.45 * std::cos((u0 + u1) / 2 - 0.6) : 0.25;
            setColor(cr, mix(hex(0x101113), metal, light), alpha);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            // Stroked one by one because the shade changes along the coil; the round caps hide the
            // joints.
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace art
