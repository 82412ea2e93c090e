/*
 * Shows one of two stacked images depending on whether the value equals its maximum, and flips the
 * value on a left press, Return or Space. Both inputs share toggle, so the listener gets the same
 * edit sequence from either.
 */
#include "platform/gui/COnOffButton.h"

#include "platform/gui/CBitmap.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                           int32_t style)
    : CControl(size, listener, tag, background), style(style) {}

void COnOffButton::draw(CDrawContext* context) {
    if (background) {
        // A control 20 high reads the bitmap from y = 20 at the maximum and from y = 0 at any
        // other value.
        const double y = value == vmax ? size.getHeight() : 0;
        background->draw(context, size, CPoint(0, y));
    }
    setDirty(false);
}

void COnOffButton::toggle() {
    beginEdit();
    value = value == vmax ? vmin : vmax;
    invalid();
    valueChanged();
    endEdit();
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    toggle();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COnOffButton::onKeyDown(VstKeyCode& key) {
    if (key.virt != VKEY_RETURN && key.virt != VKEY_SPACE) return -1;
    toggle();
    return 1;
}

bool COnOffButton::isTypeOf(const char* name) const {
    return std::strcmp(name, "COnOffButton") == 0 || CControl::isTypeOf(name);
}
