#include "platform/gui/CDrawContext.h"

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
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void CDrawContext::resetClipRect() {
    double x1, y1, x2, y2;
    cairo_reset_clip(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    clipRect = CRect(x1, y1, x2, y2).offset(offset.x, offset.y);
}

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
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
    cairo_identity_matrix(cr);
    cairo_translate(cr, o.x, o.y);
}

void CDrawContext::setSource(const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0 * globalAlpha);
}

void CDrawContext::setFont(CFontRef f, double size, int32_t style) {
    if (!f) return;
    font = f;
    fontSize = size > 0 ? size : f->size;
    fontStyle = style >= 0 ? style : f->style;
}

void CDrawContext::applyFont() {
    cairo_select_font_face(cr, font->name,
                           (fontStyle & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (fontStyle & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, fontSize);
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
        const double h = lineWidth / 2;
        cairo_rectangle(cr, r.left + h, r.top + h, r.getWidth() - lineWidth, r.getHeight() - lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawEllipse(const CRect& r, CDrawStyle style) {
    if (r.isEmpty()) return;
    cairo_save(cr);
    cairo_translate(cr, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
    cairo_restore(cr);
    if (style != kDrawStroked) {
        setSource(fillColor);
        if (style == kDrawFilled) cairo_fill(cr); else cairo_fill_preserve(cr);
    }
    if (style != kDrawFilled) {
        setSource(frameColor);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align, bool antialias) {
    if (!text || !*text || rect.isEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cr);
    applyFont();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t extents;
    cairo_font_extents_t fe;
    cairo_text_extents(cr, text, &extents);
    cairo_font_extents(cr, &fe);
    double x = rect.left;
    if (align == kCenterText) x = rect.left + (rect.getWidth() - extents.x_advance) / 2;
    else if (align == kRightText) x = rect.right - extents.x_advance;
    const double y = rect.top + (rect.getHeight() + fe.ascent - fe.descent) / 2;
    setSource(fontColor);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

double CDrawContext::getStringWidth(const char* text) {
    if (!text) return 0;
    cairo_save(cr);
    applyFont();
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_restore(cr);
    return extents.x_advance;
}

// ---------------------------------------------------------------- line state

void CDrawContext::setLineStyle(CLineStyle style) {
    lineStyle = style;
    const double dash[] = {lineWidth, lineWidth};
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
    pen = to;
}
