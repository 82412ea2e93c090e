#pragma once
// Drawing helpers of the artwork generator: colours, shapes, engraved text, textures and
// the parts several images share (knob bodies, LEDs, screws, springs).
#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

struct Rgb {
    double r, g, b;
};
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(const Rgb& a, const Rgb& b, double t);
void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0);

// Palette of the front and back panels.
namespace color {
constexpr Rgb panelTop = hex(0x343a41);
constexpr Rgb panelBottom = hex(0x22262b);
constexpr Rgb engraveDark = hex(0x111316);
constexpr Rgb label = hex(0xece4cf);
constexpr Rgb labelDim = hex(0x9ba3ab);
constexpr Rgb accent = hex(0xe8a33c);
constexpr Rgb ledOn = hex(0xff5a1f);
constexpr Rgb ledOff = hex(0x3b1009);
constexpr Rgb legendLit = hex(0xffbf5a);
constexpr Rgb legendDim = hex(0x5f656b);
}  // namespace color

// An image of w x h pixels with a context to draw with.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return context; }
    cairo_surface_t* surface() const { return image; }
    int width() const { return w; }
    int height() const { return h; }
    bool save(const std::string& path) const;

private:
    int w, h;
    cairo_surface_t* image;
    cairo_t* context;
};

enum class Align { left, center, right };

struct Font {
    double size;
    bool bold = true;
    double spacing = 0;  // extra pixels between letters
    bool mono = false;
};

// Text with its baseline centred on y (the middle of capital letters at y).
void text(cairo_t* cr, const char* s, double x, double y, const Font& font, Align align, const Rgb& c,
          double alpha = 1.0);
// Text pressed into the panel: a dark shadow above, a faint light edge below.
void engravedText(cairo_t* cr, const char* s, double x, double y, const Font& font, Align align,
                  const Rgb& c);
double textWidth(cairo_t* cr, const char* s, const Font& font);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A groove line between two points: dark, with a light edge below or right of it.
void groove(cairo_t* cr, double x0, double y0, double x1, double y1);
// Per-pixel grain of a painted metal surface; `streak` > 1 stretches it horizontally.
void grain(Canvas& canvas, double x, double y, double w, double h, double strength, uint32_t seed,
           int streak = 1);

void screw(cairo_t* cr, double cx, double cy, double r, double angle);

// A knob body seen from above, rotated by `angle` radians from straight up, clockwise.
struct KnobStyle {
    double radius;
    int knurls;
    bool capLine;
};
void knob(cairo_t* cr, double cx, double cy, const KnobStyle& style, double angle);
// A pointer knob with a tapered head, for selectors.
void chickenHeadKnob(cairo_t* cr, double cx, double cy, double radius, double angle);
// The scale printed round a knob: `ticks` marks over the 300-degree travel.
void knobScale(cairo_t* cr, double cx, double cy, double r0, double r1, int ticks, double from = -150,
               double to = 150);

// A round LED of radius r lit by `level` 0..1.
void led(cairo_t* cr, double cx, double cy, double r, double level);

// A coil spring seen from the side between x0 and x1, `radius` high, with `turns` coils.
void spring(cairo_t* cr, double x0, double x1, double y, double radius, int turns, const Rgb& metal,
            double alpha = 1.0);

}  // namespace art
