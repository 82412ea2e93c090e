#pragma once
// A push button drawn from a vertical film strip of two images (released, pressed): a left
// press sets the maximum, the pointer leaving the button while held sets the minimum again
// and coming back the maximum, and the release inside tells the listener of the maximum and
// then of the minimum, all one gesture. Return does the same from the keyboard.
#include "platform/gui/CControl.h"

class CKickButton : public CControl {
public:
    // The image height is the button's height.
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, double heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint(0, 0));

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    bool wantsFocus() const override { return true; }

    double getHeightOfOneImage() const { return heightOfOneImage; }
    void setHeightOfOneImage(double height) { heightOfOneImage = height; }
    const CPoint& getOffset() const { return offset; }
    bool isTypeOf(const char* name) const override;

protected:
    double heightOfOneImage;
    CPoint offset;
    float entryState = 0;  // the value when the press began
};
