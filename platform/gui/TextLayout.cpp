/*
 * Measures and draws text with Pango, and maps between byte indices and caret positions. The text
 * is kept twice: `text` holds the caller's bytes, the layout a displayable form of equal length,
 * so one index serves both. Font, wrapping and antialiasing settings act on the same layout that
 * the measuring and drawing methods read, so a caret position matches what draw() shows. Indices
 * count bytes of UTF-8, not characters.
 */
#include "platform/gui/TextLayout.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {
// Pango refuses text that is not UTF-8; each bad byte becomes "?" so indices stay put.
std::string displayable(const char* text, size_t length) {
    std::string s(text, length);
    const char* p = s.data();
    const char* end = s.data() + s.size();
    while (p < end) {
        const char* bad = nullptr;
        if (g_utf8_validate(p, end - p, &bad)) break;
        s[static_cast<size_t>(bad - s.data())] = '?';
        p = bad + 1;
    }
    // An embedded NUL ends a C string the views hand around; Pango would show a box.
    std::replace(s.begin(), s.end(), '\0', '?');
    return s;
}

// Pango counts in 1/1024 of a unit: 1536 becomes 1.5.
double pixels(int pangoUnits) { return pangoUnits / static_cast<double>(PANGO_SCALE); }
}  // namespace

TextLayout::TextLayout(CFontRef font, double size, int32_t style)
    : context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      layout(pango_layout_new(context)) {
    // Positions from the shaped outlines, not snapped to whole pixels: the caret and the
    // drawn glyphs then agree at any offset.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    setFont(font ? font : kNormalFontSmall, size, style);
}

TextLayout::~TextLayout() {
    g_object_unref(layout);
    g_object_unref(context);
}

// A size of 0 or less takes the font's own size, and a negative style the font's own style; style
// 0 is a real choice and forces the plain face. A null font leaves the current one in place.
void TextLayout::setFont(CFontRef font, double size, int32_t style) {
    if (!font) return;
    const double px = size > 0 ? size : font->size;
    const int32_t face = style >= 0 ? style : font->style;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font->name);
    // Absolute size means device units; the plain size call would take points and scale them by
    // the resolution.
    pango_font_description_set_absolute_size(description, px * PANGO_SCALE);
    pango_font_description_set_weight(description, (face & kBoldFace) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, (face & kItalicFace) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
}

void TextLayout::setText(const char* t) { setText(t, t ? std::char_traits<char>::length(t) : 0); }

void TextLayout::setText(const char* t, size_t length) {
    text.assign(t ? t : "", t ? length : 0);
    const std::string shown = displayable(text.data(), text.size());
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
}

// A positive width wraps between words, or inside a word too long for a line, and lets newlines
// start new lines. Zero or less returns to a single line, where -1 is Pango's value for no width.
void TextLayout::setWrapWidth(double width) {
    pango_layout_set_single_paragraph_mode(layout, width <= 0);
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

void TextLayout::setAntialias(bool antialias) {
    // Starts from a copy of the current options, so the metrics hinting switched off in the
    // constructor stays off.
    cairo_font_options_t* options = cairo_font_options_copy(pango_cairo_context_get_font_options(context));
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // The layout caches its shaping and does not notice changed context options without this call.
    pango_layout_context_changed(layout);
}

double TextLayout::getWidth() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return pixels(logical.x + logical.width);
}

double TextLayout::getHeight() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return pixels(logical.height);
}

double TextLayout::getBaseline() const { return pixels(pango_layout_get_baseline(layout)); }

// Ascent plus descent of the font, independent of the text, so an empty field has a line height
// too.
double TextLayout::getLineHeight() const {
    PangoFontMetrics* metrics = pango_context_get_metrics(context, pango_layout_get_font_description(layout), nullptr);
    const double height = pixels(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return height;
}

// An index past the end gives the caret position at the end. Where text directions meet, Pango
// offers two positions; this is the strong one, for text of the paragraph's main direction.
double TextLayout::getCaretX(size_t index) const {
    index = std::min(index, text.size());
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, static_cast<int>(index), &strong, nullptr);
    return pixels(strong.x);
}

size_t TextLayout::getIndexAt(double x) const {
    int index = 0;
    int trailing = 0;
    // Only the first line is searched, so the answer suits single-line text.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line) return 0;
    pango_layout_line_x_to_index(line, static_cast<int>(x * PANGO_SCALE), &index, &trailing);
    size_t result = static_cast<size_t>(std::max(index, 0));
    // A trailing hit means the caret after the cluster the point is in.
    for (; trailing > 0; --trailing) result = nextCaretIndex(result);
    return std::min(result, text.size());
}

// Steps over whole clusters, so the caret never lands between a letter and its combining accent.
// For "e" followed by a two-byte accent, index 0 moves to 1, which is no cursor position, and then
// to 3. `index` must be at the start of a character.
size_t TextLayout::nextCaretIndex(size_t index) const {
    if (index >= text.size()) return text.size();
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    const char* start = pango_layout_get_text(layout);
    const char* p = start + index;
    // Pango's attributes are indexed by character, the text by byte, so both counters advance
    // together.
    long chars = g_utf8_pointer_to_offset(start, p);
    do {
        p = g_utf8_next_char(p);
        ++chars;
    } while (p < start + text.size() && chars < count && !attrs[chars].is_cursor_position);
    return std::min(static_cast<size_t>(p - start), text.size());
}

// The mirror of nextCaretIndex: with the same accented "e", index 3 steps back to 1 and on to 0.
size_t TextLayout::previousCaretIndex(size_t index) const {
    index = std::min(index, text.size());
    if (index == 0) return 0;
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    const char* start = pango_layout_get_text(layout);
    const char* p = g_utf8_find_prev_char(start, start + index);
    if (!p) return 0;
    long chars = g_utf8_pointer_to_offset(start, p);
    while (p > start && chars < count && !attrs[chars].is_cursor_position) {
        p = g_utf8_find_prev_char(start, p);
        --chars;
    }
    return static_cast<size_t>(p - start);
}

// `y` is the top of the layout, not the baseline. Save and restore keep the colour from leaking
// into later drawing.
void TextLayout::draw(cairo_t* cr, double x, double y, const CColor& color) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// In a rectangle from 10 to 110, text 40 wide starts at 40 centred and at 70 right-aligned.
// Centred text 140 wide starts at -10, left of the rectangle.
double TextLayout::alignedX(const CRect& rect, CHoriTxtAlign align) const {
    const double width = getWidth();
    if (align == kCenterText) return rect.left + (rect.getWidth() - width) / 2;
    if (align == kRightText) return rect.right - width;
    return rect.left;
}

// Returns the text's left edge, even for an empty rectangle where nothing is drawn. The clip cuts
// off text larger than the rectangle.
double TextLayout::drawInRect(cairo_t* cr, const CRect& rect, CHoriTxtAlign align, const CColor& color) {
    const double x = alignedX(rect, align);
    if (rect.isEmpty()) return x;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cr);
    const double y = rect.top + (rect.getHeight() - getHeight()) / 2;
    draw(cr, x, y, color);
    cairo_restore(cr);
    return x;
}
