/*
 * Draws lines, shapes and text on a cairo surface, using colours, line width, font and alpha kept
 * in the context. Each shape sets the cairo source just before it paints, because fill and frame
 * share that one source. Coordinates are relative to the current offset, while the stored clip
 * rectangle is in surface coordinates. Text goes through a single layout object that is made on
 * first use and reused.
 */
#include "platform/gui/CDrawContext.h"

#include "platform/gui/TextLayout.h"

namespace {
const CFontDesc systemFont{"DejaVu Sans", 12, kNormalFace};
const CFontDesc normalFontVeryBig{"DejaVu Sans", 18, kNormalFace};
const CFontDesc normalFontBig{"DejaVu Sans", 14, kNormalFace};
const CFontDesc normalFont{"DejaVu Sans", 12, kNormalFace};
const CFontDesc normalFontSmall{"DejaVu Sans", 11, kNormalFace};
const CFontDesc normalFontSmaller{"DejaVu Sans", 10, kNormalFace};
const CFontDesc normalFontVerySmall{"DejaVu Sans", 9, kNormalFace};
}  // namespace

const CFontRef kSystemFont = &systemFont;
const CFontRef kNormalFontVeryBig = &normalFontVeryBig;
const CFontRef kNormalFontBig = &normalFontBig;
const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
const CFontRef kNormalFontSmaller = &normalFontSmaller;
const CFontRef kNormalFontVerySmall = &normalFontVerySmall;

CDrawContext::CDrawContext(cairo_surface_t* surface)
    : surface(cairo_surface_reference(surface)), cr(cairo_create(surface)),
      font(kSystemFont), fontSize(kSystemFont->size), fontStyle(kSystemFont->style) {
    resetClipRect();
}

CDrawContext::~CDrawContext() {
    delete textLayout;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void CDrawContext::resetClipRect() {
    double x1, y1, x2, y2;
    cairo_reset_clip(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Cairo reports the extents relative to the offset; adding it gives surface coordinates, as
    // setClipRect() stores them.
    clipRect = CRect(x1, y1, x2, y2).offset(offset.x, offset.y);
}

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
    // With offset (10, 5), a clip of 0, 0, 50, 20 is stored as 10, 5, 60, 25. It thus stays right
    // when the offset changes, and getClipRect() subtracts whichever offset is current then.
    clipRect.offset(offset.x, offset.y);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_clip(cr);
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = clipRect;
    clip.offset(-offset.x, -offset.y);
    return clip;
}

void CDrawContext::setOffset(const CPoint& o) {
    offset = o;
    // Starting from identity makes each offset absolute; without it, successive calls would add
    // up.
    cairo_identity_matrix(cr);
    cairo_translate(cr, o.x, o.y);
}

void CDrawContext::setSource(const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * globalAlpha);
}

void CDrawContext::setFont(CFontRef f, double size, int32_t style) {
    // A null font leaves size and style unchanged too. Otherwise a size of 0 or less, or a
    // negative style, means the font's own.
    if (!f) return;
    font = f;
    fontSize = size > 0 ? size : f->size;
    fontStyle = style >= 0 ? style : f->style;
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    setSource(frameColor);
    cairo_set_line_width(cr, lineWidth);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_stroke(cr);
}

void CDrawContext::drawRect(const CRect& r, CDrawStyle style) {
    if (style != kDrawStroked) {
        setSource(fillColor);
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
        cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        setSource(frameColor);
        cairo_set_line_width(cr, lineWidth);
        // Cairo centres a stroke on its path, so the path is moved in by half the line width. For
        // a 10 by 10 rectangle and width 1 it runs from 0.5 to 9.5, and the frame stays inside the
        // rectangle.
        const double h = lineWidth / 2;
        cairo_rectangle(cr, r.left + h, r.top + h, r.getWidth() - lineWidth, r.getHeight() - lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    // Also keeps a zero scale from reaching cairo, which would put the context in a lasting error
    // state.
    if (r.isEmpty()) return;
    cairo_save(cr);
    cairo_translate(cr, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
    // The path survives the restore but the scaling doesn't, so the frame below gets an even line
    // width instead of a stretched one.
    cairo_restore(cr);
    if (style != kDrawStroked) {
        setSource(fillColor);
        // A plain fill consumes the path; when the frame follows, it must be preserved.
        if (style == kDrawFilled) cairo_fill(cr); else cairo_fill_preserve(cr);
    }
    if (style != kDrawFilled) {
        setSource(frameColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
}

// The returned layout is shared: the next call replaces its font and text, so use the result
// before measuring or drawing another string.
TextLayout& CDrawContext::layoutText(const char* text) {
    if (!textLayout) textLayout = new TextLayout(font, fontSize, fontStyle);
    textLayout->setFont(font, fontSize, fontStyle);
    textLayout->setText(text ? text : "");
    return *textLayout;
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align, bool antialias) {
    if (!text || !*text || rect.isEmpty()) return;
    TextLayout& layout = layoutText(text);
    layout.setAntialias(antialias);
    layout.drawInRect(cr, rect, align, fontColor);
    // Put back because the next user of the shared layout may not set it.
    layout.setAntialias(true);
}

double CDrawContext::getStringWidth(const char* text) {
    if (!text) return 0;
    return layoutText(text).getWidth();
}

// ---------------------------------------------------------------- line state

void CDrawContext::setLineStyle(CLineStyle style) {
    lineStyle = style;
    const double dash[] = {lineWidth, lineWidth};
    // Dashes and gaps are as long as the line width at this call; a count of 0 makes the line
    // solid.
    cairo_set_dash(cr, dash, style == kLineOnOffDash ? 2 : 0, 0);
}

void CDrawContext::setDrawMode(CDrawMode mode) {
    drawMode = mode;
    cairo_set_antialias(cr, mode == kAntiAliasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CDrawContext::setGlobalAlpha(float alpha) {
    globalAlpha = alpha > 1.0f ? 1.0f : alpha >= 0.0f ? alpha : 0.0f;  // NaN: nothing shows
}

void CDrawContext::lineTo(const CPoint& to) {
    drawLine(pen, to);
    // The end becomes the next start, so repeated calls draw a connected line.
    pen = to;
}
