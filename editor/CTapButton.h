#pragma once
// A momentary button: held down (mouse or Return) it shows the pressed image and is at
// its maximum, released at its minimum. The bitmap holds the released image above the
// pressed one, each one frame height high. This window does not use it.
#include "platform/gui/CControl.h"
#include "platform/gui/IMultiBitmapControl.h"

class CTapButton : public CControl, public IMultiBitmapControl {
public:
    CTapButton(const CRect& size, CControlListener* listener, long tag, double frameHeight, CBitmap* background,
               const CPoint& offset);
    ~CTapButton() override;

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;  // the listener is not told of the release
    bool sizeToFit() override;
    bool wantsFocus() const override { return true; }
    CView* newCopy() const override;
    bool isTypeOf(const char* name) const override;

    // The number of images; drawing does not depend on it.
    void setNumSubPixmaps(long count) override;

private:
    static bool isPlainReturn(const VstKeyCode& key) { return key.virt == VKEY_RETURN && key.modifier == 0; }

    CPoint offset;  // source offset of the released image
};
