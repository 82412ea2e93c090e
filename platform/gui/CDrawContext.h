#pragma once
// Drawing on a cairo surface: colours, lines, rectangles, text and bitmaps, with a clip
// rectangle and an offset that nested containers move their children by.
#include <cairo.h>

#include "platform/gui/CBaseObject.h"
#include "platform/gui/CColor.h"
#include "platform/gui/CGeometry.h"

// A font by family, size in pixels and style bits.
struct CFontDesc {
    const char* name;
    double size;
    int32_t style;
};
using CFontRef = const CFontDesc*;

enum CTxtFace : int32_t { kNormalFace = 0, kBoldFace = 1 << 1, kItalicFace = 1 << 2 };

extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;

enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };
enum CDrawStyle { kDrawStroked, kDrawFilled, kDrawFilledAndStroked };
enum CLineStyle { kLineSolid, kLineOnOffDash };
enum CDrawMode { kAliasing = 0, kAntiAliasing = 1 };

class TextLayout;

class CDrawContext : public CBaseObject {
public:
    // Draws on `surface`, which it keeps a reference to.  [ui thread]
    explicit CDrawContext(cairo_surface_t* surface);
    ~CDrawContext() override;

    // The clip, in the coordinates of the current offset.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Origin of the coordinates of what is drawn next, in surface pixels.
    void setOffset(const CPoint& offset);
    const CPoint& getOffset() const { return offset; }

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setLineWidth(double width) { lineWidth = width; }
    double getLineWidth() const { return lineWidth; }
    // Line style, edge smoothing (antialiased at first) and a global opacity 0..1 of
    // everything drawn next, colours and bitmaps alike.
    void setLineStyle(CLineStyle style);
    CLineStyle getLineStyle() const { return lineStyle; }
    void setDrawMode(CDrawMode mode);
    CDrawMode getDrawMode() const { return drawMode; }
    void setGlobalAlpha(float alpha);
    float getGlobalAlpha() const { return globalAlpha; }
    // A pen: lineTo draws from the pen to `to` in the frame colour and moves the pen there.
    void moveTo(const CPoint& to) { pen = to; }
    void lineTo(const CPoint& to);
    const CPoint& getPenPosition() const { return pen; }

    // size 0 keeps the font's size, style -1 the font's style.
    void setFont(CFontRef font, double size = 0, int32_t style = -1);
    CFontRef getFont() const { return font; }
    double getFontSize() const { return fontSize; }

    void drawLine(const CPoint& from, const CPoint& to);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // The text (UTF-8) in one line, laid out with Pango in the current font, centred
    // vertically in `rect` and clipped to it.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align = kCenterText,
                    bool antialias = true);
    double getStringWidth(const char* text);
    // The context's own layout, set to the current font and `text`: for carets and
    // measures of what drawString draws.
    TextLayout& layoutText(const char* text);

    cairo_t* getCairo() const { return cr; }

private:
    void setSource(const CColor& color);

    cairo_surface_t* surface;
    cairo_t* cr;
    CRect clipRect;  // in surface pixels
    CPoint offset;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kWhiteCColor;
    double lineWidth = 1;
    CLineStyle lineStyle = kLineSolid;
    CDrawMode drawMode = kAntiAliasing;
    float globalAlpha = 1;
    CPoint pen;
    CFontRef font;
    double fontSize;
    int32_t fontStyle;
    TextLayout* textLayout = nullptr;  // made at the first text
};
