/*
 * Turns a press into one gesture whose value jumps between vmin and vmax. onMouseDown opens the
 * edit and hands the first position to onMouseMoved, which follows the pointer without telling the
 * listener; onMouseUp reports and closes the edit. The keyboard pair uses the same value as its
 * pressed flag.
 */
#include "platform/gui/CKickButton.h"

#include <cstring>

#include "platform/gui/CBitmap.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                         const CPoint& offset)
    : CKickButton(size, listener, tag, size.getHeight(), background, offset) {}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag, double heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset) {}

void CKickButton::draw(CDrawContext* context) {
    if (background) {
        // With images 20 high, a pressed button reads the strip 20 lower than a released one.
        const double y = value == vmax ? heightOfOneImage : 0;
        background->draw(context, size, CPoint(offset.x, offset.y + y));
    }
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    entryState = value;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons & kLButton) {
        value = size.pointInside(where) ? vmax : vmin;
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const long& buttons) {
    (void)where;
    (void)buttons;
    // After a release outside, the value is already vmin and only the second call is made.
    if (value == vmax) valueChanged();
    value = vmin;
    valueChanged();
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

int32_t CKickButton::onKeyDown(VstKeyCode& key) {
    if (key.modifier != 0 || key.virt != VKEY_RETURN) return -1;
    // A repeated key-down finds vmax and opens no second edit.
    if (value != vmax) {
        beginEdit();
        value = vmax;
        invalid();
        valueChanged();
    }
    return 1;
}

int32_t CKickButton::onKeyUp(VstKeyCode& key) {
    // Modifiers are not looked at, so a release with Shift held still ends the edit.
    if (key.virt != VKEY_RETURN) return -1;
    if (value == vmax) {
        value = vmin;
        invalid();
        valueChanged();
        endEdit();
    }
    return 1;
}

bool CKickButton::isTypeOf(const char* name) const {
    return std::strcmp(name, "CKickButton") == 0 || CControl::isTypeOf(name);
}
