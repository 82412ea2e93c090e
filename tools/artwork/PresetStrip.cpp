// The preset strip's images: the name display with the menu button beside it (drawn where
// they sit in the window, so the controls show the part under them), the previous/next
// rocker and the small push buttons, each in its normal, hover and pressed states.
#include <cmath>

#include "Artwork.h"
#include "resources/WindowLayout.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// The display behind the name: the colour the field fills behind its text.
constexpr Rgb kDisplay = {209 / 255.0, 227 / 255.0, 238 / 255.0};

enum class State { normal, hover, pressed };

const Rgb& glyphColor(State s) {
    return s == State::pressed ? color::legendLit : s == State::hover ? color::label : color::labelDim;
}

// A small panel button: a dark rim and a face lit from above, pushed in when pressed.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, State s) {
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 2.5);
    setColor(cr, hex(0x08090a));
    cairo_fill(cr);
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 1.8);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + h);
    const double lift = s == State::hover ? 0.05 : 0.0;
    if (s == State::pressed) {
        cairo_pattern_add_color_stop_rgb(face, 0, 0.07, 0.075, 0.08);
        cairo_pattern_add_color_stop_rgb(face, 1, 0.14, 0.15, 0.16);
    } else {
        cairo_pattern_add_color_stop_rgb(face, 0, 0.27 + lift, 0.28 + lift, 0.30 + lift);
        cairo_pattern_add_color_stop_rgb(face, 1, 0.12 + lift, 0.13 + lift, 0.14 + lift);
    }
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    if (s != State::pressed) {
        cairo_set_line_width(cr, 1);
        setColor(cr, hex(0xffffff), 0.12);
        cairo_move_to(cr, x + 2.5, y + 2);
        cairo_line_to(cr, x + w - 2.5, y + 2);
        cairo_stroke(cr);
    }
}

void triangle(cairo_t* cr, double cx, double cy, double size, double direction, const Rgb& c) {
    // direction: -1 pointing left, +1 right, 2 up, -2 down.
    cairo_new_path(cr);
    if (std::fabs(direction) == 1) {
        cairo_move_to(cr, cx + direction * size, cy);
        cairo_line_to(cr, cx - direction * size * 0.6, cy - size);
        cairo_line_to(cr, cx - direction * size * 0.6, cy + size);
    } else {
        const double d = direction > 0 ? -1 : 1;
        cairo_move_to(cr, cx, cy + d * size);
        cairo_line_to(cr, cx - size, cy - d * size * 0.6);
        cairo_line_to(cr, cx + size, cy - d * size * 0.6);
    }
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

void drawIcon(cairo_t* cr, StripIcon icon, double cx, double cy, State s) {
    const Rgb& c = glyphColor(s);
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    switch (icon) {
        case StripIcon::save:
            // A floppy disk: the body with its shutter.
            cairo_rectangle(cr, cx - 3.5, cy - 3.5, 7, 7);
            setColor(cr, c);
            cairo_fill(cr);
            cairo_rectangle(cr, cx - 1.5, cy - 3.5, 3, 2.5);
            setColor(cr, hex(0x15171a));
            cairo_fill(cr);
            cairo_rectangle(cr, cx - 2, cy + 0.5, 4, 2.5);
            setColor(cr, hex(0x15171a), 0.6);
            cairo_fill(cr);
            break;
        case StripIcon::load:
            // An open folder.
            cairo_move_to(cr, cx - 4, cy + 3.5);
            cairo_line_to(cr, cx - 4, cy - 3);
            cairo_line_to(cr, cx - 1, cy - 3);
            cairo_line_to(cr, cx, cy - 2);
            cairo_line_to(cr, cx + 3.5, cy - 2);
            cairo_line_to(cr, cx + 3.5, cy + 3.5);
            cairo_close_path(cr);
            setColor(cr, c);
            cairo_fill(cr);
            cairo_move_to(cr, cx - 4, cy + 3.5);
            cairo_line_to(cr, cx - 2.5, cy - 0.5);
            cairo_line_to(cr, cx + 4.5, cy - 0.5);
            cairo_line_to(cr, cx + 3.5, cy + 3.5);
            cairo_close_path(cr);
            setColor(cr, hex(0x15171a), 0.55);
            cairo_fill(cr);
            break;
        case StripIcon::store:
            // Record into the memory.
            cairo_arc(cr, cx, cy, 2.6, 0, 2 * kPi);
            setColor(cr, s == State::normal ? mix(color::ledOff, color::ledOn, 0.55) : color::ledOn);
            cairo_fill(cr);
            break;
        case StripIcon::recall:
            triangle(cr, cx + 0.5, cy, 3, 1, c);
            break;
        case StripIcon::manual:
            text(cr, "?", cx, cy, Font{9, true}, Align::center, c);
            break;
    }
    cairo_restore(cr);
}
}  // namespace

void drawStripBackground(Canvas& canvas) {
    using namespace zyl::layout;
    cairo_t* cr = canvas.cr();
    for (const StripPlace& place : kStripPlaces) {
        const double x = place.left, w = place.right - place.left;
        if (place.kind == StripKind::nameField) {
            // The display: a light window sunk into the strip, a little taller than the field.
            const double y = 244, h = 16;
            roundedRect(cr, x - 0.5, y - 0.5, w + 1, h + 1, 2.5);
            setColor(cr, hex(0x000000), 0.85);
            cairo_fill(cr);
            roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 2);
            cairo_pattern_t* glass = cairo_pattern_create_linear(0, y, 0, y + h);
            cairo_pattern_add_color_stop_rgb(glass, 0, kDisplay.r * 0.86, kDisplay.g * 0.86, kDisplay.b * 0.86);
            cairo_pattern_add_color_stop_rgb(glass, 0.25, kDisplay.r, kDisplay.g, kDisplay.b);
            cairo_pattern_add_color_stop_rgb(glass, 1, kDisplay.r, kDisplay.g, kDisplay.b);
            cairo_set_source(cr, glass);
            cairo_fill(cr);
            cairo_pattern_destroy(glass);
        } else if (place.kind == StripKind::menu) {
            buttonBody(cr, x, place.top, w, place.bottom - place.top, State::normal);
            triangle(cr, x + w / 2, place.top + 7.5, 3, -2, color::label);
        }
    }
}

void drawRockerStrip(Canvas& canvas, int frameHeight) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = frameHeight;
    // normal, hover left, hover right, pressed left, pressed right
    for (int frame = 0; frame < 5; ++frame) {
        const double y = frame * h;
        const int side = frame == 0 ? 0 : (frame % 2 == 1 ? -1 : 1);
        const bool pressed = frame >= 3;
        for (int half = -1; half <= 1; half += 2) {
            State s = State::normal;
            if (half == side) s = pressed ? State::pressed : State::hover;
            const double x = half < 0 ? 0 : std::floor(w / 2);
            const double hw = half < 0 ? std::floor(w / 2) + 1 : w - std::floor(w / 2);
            buttonBody(cr, x, y, hw, h, s);
            triangle(cr, x + hw / 2 + (s == State::pressed ? 0.5 : 0), y + h / 2 + (s == State::pressed ? 0.5 : 0),
                     3, half, glyphColor(s));
        }
    }
}

namespace {
// The three states of a strip button, normal, hover and pressed, one under the
// other; `glyph` draws what the button shows at its centre.
template <typename Glyph>
void drawButtonStrip(Canvas& canvas, int frameHeight, Glyph glyph) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = frameHeight;
    for (int frame = 0; frame < 3; ++frame) {
        const State s = static_cast<State>(frame);
        const double y = frame * h, push = s == State::pressed ? 0.5 : 0;
        buttonBody(cr, 0, y, w, h, s);
        glyph(cr, w / 2 + push, y + h / 2 + push, s);
    }
}
}  // namespace

void drawIconButtonStrip(Canvas& canvas, int frameHeight, StripIcon icon) {
    drawButtonStrip(canvas, frameHeight,
                    [&](cairo_t* cr, double x, double y, State s) { drawIcon(cr, icon, x, y, s); });
}

void drawTextButtonStrip(Canvas& canvas, int frameHeight, const char* legend) {
    drawButtonStrip(canvas, frameHeight, [&](cairo_t* cr, double x, double y, State s) {
        text(cr, legend, x, y, Font{5.5, true, 0.6}, Align::center, glyphColor(s));
    });
}

}  // namespace art
