#pragma once
// One paragraph of UTF-8 text in one font, laid out with Pango for drawing with cairo:
// its size, its drawing, and caret positions by byte index, as the font shapes the text
// (kerning, combining marks, glyphs of any script). Sizes are in pixels. Bytes that are
// not UTF-8 are shown as "?" and keep their byte positions.
#include <cairo.h>

#include <cstddef>
#include <string>

#include "platform/gui/CColor.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CGeometry.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class TextLayout {
public:
    // size 0 keeps the font's size, style -1 the font's style (as CDrawContext::setFont).
    // All operations: [ui thread] (the thread's own Pango font map).
    explicit TextLayout(CFontRef font = kNormalFontSmall, double size = 0, int32_t style = -1);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void setFont(CFontRef font, double size = 0, int32_t style = -1);
    void setText(const char* text);
    void setText(const char* text, size_t length);
    const std::string& getText() const { return text; }
    // Lines wrap at `width` pixels (at word boundaries); 0 or less: one line per paragraph.
    void setWrapWidth(double width);
    // Grey-level antialiasing (the default) or none.
    void setAntialias(bool antialias);

    // The logical extent of the laid-out text.
    double getWidth() const;
    double getHeight() const;
    // The first line's baseline, from the top of the text.
    double getBaseline() const;
    // The font's line height (ascent and descent), also for an empty text.
    double getLineHeight() const;

    // Caret positions are byte indices into the text, at the starts of whole characters
    // (clusters: a letter with its combining marks moves as one).
    // The x of the caret at `index` (clamped into the text), from the text's left edge.
    double getCaretX(size_t index) const;
    // The caret position nearest to x.
    size_t getIndexAt(double x) const;
    // The next and previous caret positions; the text's ends stay where they are.
    size_t nextCaretIndex(size_t index) const;
    size_t previousCaretIndex(size_t index) const;

    // Draws with the text's top-left corner at (x, y).
    void draw(cairo_t* cr, double x, double y, const CColor& color);
    // Draws on one line, aligned in `rect`, centred vertically and clipped to it; answers
    // the x of the text's left edge.
    double drawInRect(cairo_t* cr, const CRect& rect, CHoriTxtAlign align, const CColor& color);
    // The left edge the text would have in `rect` with `align`.
    double alignedX(const CRect& rect, CHoriTxtAlign align) const;

    PangoLayout* getPangoLayout() const { return layout; }

private:
    PangoContext* context;
    PangoLayout* layout;
    std::string text;
};
