#pragma once
// A two-state button drawn from a bitmap holding the off image above the on image; a
// left click toggles between min and max as one whole gesture.
#include "platform/gui/CControl.h"

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                 int32_t style = 0);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;  // Space or Return toggles

    int32_t getStyle() const { return style; }
    bool isTypeOf(const char* name) const override;

protected:
    void toggle();

    int32_t style;
};
