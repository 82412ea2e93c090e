/*
 * Turns drags, wheel steps and arrow keys into changes of one value, which goes through
 * bounceValue before listeners hear of it. A drag keeps one edit open from mouse down to mouse up,
 * while each wheel step or key press that changes the value opens and closes its own. CAnimKnob
 * inherits that input and replaces only the drawing, choosing an image of a strip by the value.
 */
#include "platform/gui/CKnob.h"

#include "platform/gui/CBitmap.h"

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CControl(size, listener, tag, background) {}

void CKnob::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
    setDirty(false);
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Tested before beginEdit, and the answer asks for no moved or up events, so a reset does not
    // start a drag.
    if (checkDefaultValue(buttons)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    dragStart = where;
    dragStartValue = value;
    dragButtons = buttons;
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton) || !isEditing()) return kMouseEventHandled;
    // Right and up both raise the value; y grows downwards, hence the swapped terms. 30 pixels
    // right and 20 up make a travel of 50.
    const double travel = (where.x - dragStart.x) + (dragStart.y - where.y);
    if ((buttons & kShift) != (dragButtons & kShift)) {
        // Re-base so the value stays where it is and only further travel changes rate.
        dragStart = where;
        dragStartValue = value;
        dragButtons = buttons;
        return kMouseEventHandled;
    }
    const float pixels = (buttons & kShift) ? zoomPixels * 10 : zoomPixels;
    // Computed from the start of the drag, so rounding does not add up over many moves. With a
    // range of 1 and 200 pixels, a travel of 50 adds 0.25, or 0.025 with Shift.
    value = dragStartValue + static_cast<float>(travel) * getRange() / pixels;
    bounceValue();
    if (value != oldValue) valueChanged();
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const long&) {
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const long& buttons) {
    const float step = (buttons & kShift) ? wheelInc / 10 : wheelInc;
    value += distance * step;
    bounceValue();
    // An edit is reported only when the value really changed, yet the wheel event is consumed
    // either way.
    if (isDirty()) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}

int32_t CKnob::onKeyDown(VstKeyCode& key) {
    float step = 0;
    if (key.virt == VKEY_UP || key.virt == VKEY_RIGHT) step = wheelInc;
    if (key.virt == VKEY_DOWN || key.virt == VKEY_LEFT) step = -wheelInc;
    // A step still at zero means the key is not an arrow, and -1 leaves it unused.
    if (step == 0) return -1;
    if (key.modifier & MODIFIER_SHIFT) step /= 10;
    value += step;
    bounceValue();
    if (isDirty()) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return 1;
}

bool CKnob::isTypeOf(const char* name) const {
    return std::strcmp(name, "CKnob") == 0 || CControl::isTypeOf(name);
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                     double heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage), offset(offset) {
    countSubPixmaps();
}

void CAnimKnob::setBackground(CBitmap* bitmap) {
    CKnob::setBackground(bitmap);
    countSubPixmaps();
}

// Keeps the count it has when there is no bitmap or a height is not positive. Otherwise a partial
// image at the end is dropped: 650 pixels at 64 each give 10.
void CAnimKnob::countSubPixmaps() {
    if (background && heightOfOneImage > 0 && background->getHeight() > 0)
        subPixmaps = static_cast<int32_t>(background->getHeight() / heightOfOneImage);
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background && subPixmaps > 0) {
        // Rounds to the nearest image, taking the value as 0 to 1: with 10 images, 0.5 gives 4.5 +
        // 0.5, image 5. The limits below catch values outside that span.
        int32_t image = static_cast<int32_t>(value * static_cast<float>(subPixmaps - 1) + 0.5f);
        if (image < 0) image = 0;
        if (image >= subPixmaps) image = subPixmaps - 1;
        background->draw(context, size, CPoint(offset.x, offset.y + image * heightOfOneImage));
    }
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* name) const {
    return std::strcmp(name, "CAnimKnob") == 0 || CKnob::isTypeOf(name);
}
