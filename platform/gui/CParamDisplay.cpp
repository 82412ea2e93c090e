/*
 * Draws a control's value or a fixed label as text over a background, and holds the UTF-8 helpers
 * that find character boundaries in byte strings. Both draw() methods only pick the text and pass
 * it to drawText(), which paints the background through drawBack() and then the string. Setters
 * that change the look mark the control dirty, and drawText() clears that mark.
 */
#include "platform/gui/CParamDisplay.h"

#include <cstdio>
#include <cstring>

#include "platform/gui/CBitmap.h"

size_t utf8Cut(const char* text, size_t length, size_t maxBytes) {
    if (length <= maxBytes) return length;
    // Here maxBytes < length, so text[cut], the first byte left out, can be read. If it begins a
    // character, nothing is split and the cut stays.
    size_t cut = maxBytes;
    // Back over continuation bytes to the lead byte of the character that would be split.
    size_t lead = cut;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xc0) == 0x80 && cut - lead < 3) --lead;
    const unsigned char c = static_cast<unsigned char>(text[lead]);
    // The lead byte tells the character's length. For 61 C3 A9 cut at 2, `lead` goes back to 1,
    // where C3 needs 2 bytes; 1 + 2 > 2, so the cut moves to 1.
    const size_t need = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    if (lead < cut && c >= 0xc0 && lead + need > cut) return lead;
    return cut;
}

namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }
}  // namespace

// Goes back at most 4 bytes, the longest UTF-8 character, so a run of stray continuation bytes
// can't carry it further. In 61 C3 A9, index 3 gives 1.
size_t utf8Previous(const char* text, size_t index) {
    if (index == 0) return 0;
    size_t i = index - 1;
    while (i > 0 && index - i < 4 && isContinuation(text[i])) --i;
    return i;
}

// Moves at least one byte on and stops at `length`, so a loop over the text always ends. In 61 C3
// A9, index 1 gives 3.
size_t utf8Next(const char* text, size_t length, size_t index) {
    if (index >= length) return length;
    size_t i = index + 1;
    while (i < length && i - index < 4 && isContinuation(text[i])) ++i;
    return i;
}

// The control starts without a listener and with tag 0; derived classes set them if they need
// them.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, 0, background), font(kNormalFontSmall), style(style) {
    defaultValue = 0;
}

void CParamDisplay::setFont(CFontRef f) {
    // A null font is ignored and the old one kept, as drawText() uses the font without a test.
    if (!f) return;
    font = f;
    setDirty();
}
void CParamDisplay::setFontColor(const CColor& c) { fontColor = c; setDirty(); }
void CParamDisplay::setBackColor(const CColor& c) { backColor = c; setDirty(); }
void CParamDisplay::setFrameColor(const CColor& c) { frameColor = c; setDirty(); }
void CParamDisplay::setShadowColor(const CColor& c) { shadowColor = c; setDirty(); }
void CParamDisplay::setHoriAlign(CHoriTxtAlign a) { horiAlign = a; setDirty(); }
void CParamDisplay::setBackOffset(const CPoint& o) { backOffset = o; setDirty(); }
void CParamDisplay::setStyle(int32_t s) { style = s; setDirty(); }
void CParamDisplay::setTextTransparency(bool t) { textTransparent = t; setDirty(); }

CRect CParamDisplay::textRect() const {
    CRect r = size;
    r.inset(2, 0);
    return r;
}

void CParamDisplay::draw(CDrawContext* context) {
    char text[256];
    if (stringConvert) {
        // Leaves an empty string if the converter writes nothing.
        text[0] = 0;
        stringConvert(value, text);
        // Ends the string even if the converter filled all 256 bytes without a terminator.
        text[255] = 0;
    } else {
        std::snprintf(text, sizeof text, "%2.2f", value);
    }
    drawText(context, text);
}

void CParamDisplay::drawBack(CDrawContext* context) {
    if (background) {
        // The control shows the part of the bitmap that starts at the back offset.
        background->draw(context, size, backOffset);
    } else if (!textTransparent) {
        context->setFillColor(backColor);
        context->setFrameColor(frameColor);
        context->drawRect(size, (style & kNoFrame) ? kDrawFilled : kDrawFilledAndStroked);
    }
    // The edges go over the bitmap or back colour, half transparent. Dark at the top left looks
    // sunken, light there looks raised; with both bits set, k3DIn wins.
    if (style & (k3DIn | k3DOut)) {
        const CColor light = MakeCColor(255, 255, 255, 160);
        const CColor dark = MakeCColor(0, 0, 0, 160);
        const bool in = style & k3DIn;
        context->setFrameColor(in ? dark : light);
        context->drawLine(CPoint(size.left, size.bottom - 0.5), CPoint(size.left, size.top + 0.5));
        context->drawLine(CPoint(size.left + 0.5, size.top + 0.5), CPoint(size.right, size.top + 0.5));
        context->setFrameColor(in ? light : dark);
        context->drawLine(CPoint(size.right - 0.5, size.top), CPoint(size.right - 0.5, size.bottom));
        context->drawLine(CPoint(size.left, size.bottom - 0.5), CPoint(size.right, size.bottom - 0.5));
    }
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    // Cleared even when kNoDrawStyle then skips the drawing, so that the control doesn't stay
    // dirty.
    setDirty(false);
    if (style & kNoDrawStyle) return;
    drawBack(context);
    if ((style & kNoTextStyle) || !text || !*text) return;
    context->setFont(font);
    // The shadow is drawn first so that the text itself lies on top of it.
    if (style & kShadowText) {
        CRect shadow = textRect();
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(text, shadow, horiAlign, antialias);
    }
    context->setFontColor(fontColor);
    context->drawString(text, textRect(), horiAlign, antialias);
}

bool CParamDisplay::isTypeOf(const char* name) const {
    return std::strcmp(name, "CParamDisplay") == 0 || CControl::isTypeOf(name);
}

CTextLabel::CTextLabel(const CRect& size, const char* t, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style) {
    // Named with its class because a constructor doesn't reach an override in a derived class.
    CTextLabel::setText(t);
}

void CTextLabel::setText(const char* t) {
    if (!t) t = "";
    const size_t length = std::strlen(t);
    // Copies the bytes, so the caller's buffer needn't outlive the call. 300 ASCII characters are
    // cut to 255.
    text.assign(t, utf8Cut(t, length, kMaxTextBytes));
    setDirty();
}

void CTextLabel::draw(CDrawContext* context) { drawText(context, text.c_str()); }

bool CTextLabel::isTypeOf(const char* name) const {
    return std::strcmp(name, "CTextLabel") == 0 || CParamDisplay::isTypeOf(name);
}
