/*
 * Turns presses, wheel steps and arrow keys into momentary values, each wrapped in beginEdit and
 * endEdit. The mouse opens its gesture on the press and closes it on the release. Wheel and keys
 * go through rock(), which raises restPending, and finish in returnToRest(), reached from the
 * timer's message or the key's release. While restPending is set a gesture is open, so several
 * steps in a row share one beginEdit and one endEdit.
 */
#include "platform/gui/CRockerSwitch.h"

#include <cstring>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CVSTGUITimer.h"

// One image is taken to be as tall as the control itself.
CRockerSwitch::CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                             const CPoint& offset, int32_t style)
    : CRockerSwitch(size, listener, tag, size.getHeight(), background, offset, style) {}

CRockerSwitch::CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, double heightOfOneImage,
                             CBitmap* background, const CPoint& offset, int32_t style)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset), style(style) {
    // The sides are read from vmin and vmax, but rest is a literal 0 and onKeyDown() uses 0 for
    // "no side", so 0 must stay strictly between the two.
    vmin = -1;
    vmax = 1;
    value = 0;
    oldValue = 0;
    defaultValue = 0;
}

CRockerSwitch::~CRockerSwitch() {
    if (returnTimer) returnTimer->forget();
}

void CRockerSwitch::draw(CDrawContext* context) {
    if (background) {
        // With images 20 high, -1 starts at 0, rest at 20 and +1 at 40; a value between the ends
        // shows the rest image.
        const double y = value == vmax ? 2 * heightOfOneImage : value == vmin ? 0 : heightOfOneImage;
        background->draw(context, size, CPoint(offset.x, offset.y + y));
    }
    setDirty(false);
}

float CRockerSwitch::sideAt(const CPoint& where) const {
    // kVertical decides when both style bits are set. A point on the middle line belongs to vmax:
    // from top 10 to bottom 30, y = 19 gives -1 and y = 20 gives +1.
    if (style & kVertical) return where.y < (size.top + size.bottom) / 2 ? vmin : vmax;
    return where.x < (size.left + size.right) / 2 ? vmin : vmax;
}

CMouseEventResult CRockerSwitch::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // A press ends a wheel or key gesture still waiting for its timer.
    if (restPending) returnToRest();
    beginEdit();
    value = sideAt(where);
    invalid();
    valueChanged();
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseMoved(CPoint& where, const long& buttons) {
    (void)where;
    (void)buttons;
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseUp(CPoint& where, const long& buttons) {
    (void)where;
    (void)buttons;
    value = 0;
    invalid();
    valueChanged();
    endEdit();
    return kMouseEventHandled;
}

void CRockerSwitch::rock(float side, bool withTimer) {
    // A step within an open gesture must not call beginEdit again, because returnToRest() calls
    // endEdit only once.
    if (!restPending) beginEdit();
    restPending = true;
    value = side;
    invalid();
    valueChanged();
    if (withTimer) {
        if (!returnTimer) returnTimer = new CVSTGUITimer(this, kReturnMilliseconds);
        returnTimer->start();  // a further step within the 200 ms starts them anew
    }
}

void CRockerSwitch::returnToRest() {
    if (returnTimer) returnTimer->stop();
    if (!restPending) return;
    // Cleared before the listener is called, so a nested call returns early instead of ending the
    // gesture twice.
    restPending = false;
    value = 0;
    invalid();
    valueChanged();
    endEdit();
}

bool CRockerSwitch::onWheel(const CPoint& where, const float& distance, const long& buttons) {
    (void)where;
    (void)buttons;
    rock(distance > 0 ? vmin : vmax, true);
    return true;
}

int32_t CRockerSwitch::onKeyDown(VstKeyCode& key) {
    if (key.modifier != 0) return -1;
    float side = 0;
    if (style & kHorizontal) {
        if (key.virt == VKEY_LEFT) side = vmin;
        if (key.virt == VKEY_RIGHT) side = vmax;
    }
    if (style & kVertical) {
        if (key.virt == VKEY_UP) side = vmin;
        if (key.virt == VKEY_DOWN) side = vmax;
    }
    if (side == 0) return -1;
    // Auto-repeat sends further presses before the release: each one steps again.
    if (returnTimer) returnTimer->stop();
    // A key pressed after a wheel step takes over the open gesture: with the timer stopped, the
    // key's release ends it.
    rock(side, false);
    return 1;
}

int32_t CRockerSwitch::onKeyUp(VstKeyCode& key) {
    const bool horizontalKey = (style & kHorizontal) && (key.virt == VKEY_LEFT || key.virt == VKEY_RIGHT);
    const bool verticalKey = (style & kVertical) && (key.virt == VKEY_UP || key.virt == VKEY_DOWN);
    if (!horizontalKey && !verticalKey) return -1;
    // A running timer means that a wheel step came after the key press; the timer then ends the
    // gesture, not this release.
    if (restPending && !(returnTimer && returnTimer->isRunning())) returnToRest();
    return 1;
}

CMessageResult CRockerSwitch::notify(CBaseObject* sender, const char* message) {
    // The message is compared by address, which works because the timer passes the kMsgTimer
    // pointer itself.
    if (sender == returnTimer && message == kMsgTimer) {
        returnToRest();
        return kMessageNotified;
    }
    return CControl::notify(sender, message);
}

void CRockerSwitch::removed(CViewContainer* container) {
    // Out of the window: no timer may reach the control, and the gesture ends now.
    if (returnTimer) returnTimer->stop();
    // Closes the beginEdit made in rock(), but the change to 0 goes without valueChanged, unlike
    // in returnToRest().
    if (restPending) {
        restPending = false;
        value = 0;
        endEdit();
    }
    CControl::removed(container);
}

bool CRockerSwitch::isTypeOf(const char* name) const {
    return std::strcmp(name, "CRockerSwitch") == 0 || CControl::isTypeOf(name);
}
