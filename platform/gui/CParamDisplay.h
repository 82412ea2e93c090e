#pragma once
// Text controls. CParamDisplay shows its value as text (through a converter) over its
// background bitmap, or over a back colour with a frame; CTextLabel shows a text of its
// own. Both are the base of the editable field and the option menu.
#include <string>

#include "platform/gui/CColor.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CDrawContext.h"

// Style bits of the text controls (setStyle).
enum CTextStyle : int32_t {
    kShadowText = 1 << 2,   // the text once more in the shadow colour, one pixel down right
    k3DIn = 1 << 3,         // a sunken edge
    k3DOut = 1 << 4,        // a raised edge
    kPopupStyle = 1 << 9,   // option menu: the list opens on the current entry
    kCheckStyle = 1 << 10,  // option menu: a check mark on the current entry
    kNoTextStyle = 1 << 11, // no text: only the background
    kNoFrame = 1 << 12,     // no frame around the back colour
    kNoDrawStyle = 1 << 13, // nothing drawn at all
};

class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;

    virtual void setFont(CFontRef font);
    CFontRef getFont() const { return font; }
    virtual void setFontColor(const CColor& color);
    const CColor& getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color);
    const CColor& getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return frameColor; }
    virtual void setShadowColor(const CColor& color);
    const CColor& getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    // The point of the background bitmap drawn at the control's top-left corner.
    virtual void setBackOffset(const CPoint& offset);
    const CPoint& getBackOffset() const { return backOffset; }
    virtual void setStyle(int32_t style);
    int32_t getStyle() const { return style; }
    // Without a bitmap: no back colour, only the text.
    virtual void setTextTransparency(bool transparent);
    bool getTextTransparency() const { return textTransparent; }
    void setAntialias(bool state) { antialias = state; }
    bool getAntialias() const { return antialias; }

    // How the value becomes text (null: two decimals); the text buffer has 256 bytes.
    using StringConvert = void (*)(float value, char* text);
    void setStringConvert(StringConvert convert) { stringConvert = convert; }

    bool isTypeOf(const char* name) const override;

protected:
    // The background (bitmap at the back offset, or back colour and frame), then `text`.
    virtual void drawText(CDrawContext* context, const char* text);
    virtual void drawBack(CDrawContext* context);
    // The rectangle the text is aligned in: the control less a margin of 2 pixels a side.
    CRect textRect() const;

    CFontRef font;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = MakeCColor(0x80, 0x80, 0x80);
    CHoriTxtAlign horiAlign = kCenterText;
    CPoint backOffset;
    int32_t style;
    bool textTransparent = false;
    bool antialias = true;
    StringConvert stringConvert = nullptr;
};

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);

    // All operations: [ui thread].
    // Keeps at most kMaxTextBytes bytes, cut before a whole UTF-8 character.
    virtual void setText(const char* text);
    const char* getText() const { return text.c_str(); }
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    static constexpr size_t kMaxTextBytes = 255;

protected:
    std::string text;
};

// The longest start of `text` of at most `maxBytes` bytes that ends on a whole UTF-8
// character (bytes that are not UTF-8 count one each).
size_t utf8Cut(const char* text, size_t length, size_t maxBytes);
// The start of the character before `index`, and of the one after it, in `text` of
// `length` bytes (a byte that is not UTF-8 counts as one character).
size_t utf8Previous(const char* text, size_t index);
size_t utf8Next(const char* text, size_t length, size_t index);
