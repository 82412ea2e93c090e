/*
 * Keeps a control's value in its range and reports gestures to the listener and, by tag, to the
 * frame.
 */
#include "platform/gui/CControl.h"

#include "platform/gui/CFrame.h"

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap)
    : CView(size), listener(listener), tag(tag) {
    if (bitmap) setBackground(bitmap);
    dirty = false;
}

void CControl::setValue(float v, bool notify) {
    if (v < vmin) v = vmin;
    if (v > vmax) v = vmax;
    value = v;
    if (notify) valueChanged();
}

void CControl::valueChanged() {
    if (listener) listener->valueChanged(this);
}

void CControl::beginEdit() {
    ++editing;
    if (listener) listener->controlBeginEdit(this);
    if (frame) frame->beginEdit(tag);
}

void CControl::endEdit() {
    if (editing > 0) --editing;
    // The reverse of beginEdit's order, so the listener's bracket encloses the frame's.
    if (frame) frame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
}

void CControl::bounceValue() {
    if (value > vmax) value = vmax;
    else if (value < vmin) value = vmin;
}

bool CControl::checkDefaultValue(long buttons) {
    // Both bits must be set; further modifiers do not prevent the reset.
    if ((buttons & (kLButton | kControl)) != (kLButton | kControl)) return false;
    beginEdit();
    value = defaultValue;
    bounceValue();
    // A clean control already at its default sends the begin and end of the gesture but no value
    // change.
    if (isDirty()) {
        valueChanged();
        invalid();
    }
    endEdit();
    return true;
}

bool CControl::isDirty() const { return value != oldValue || CView::isDirty(); }

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Clearing the mark also takes the current value as the old one; otherwise a changed value
    // would keep the control dirty.
    if (!state) oldValue = value;
}

bool CControl::isTypeOf(const char* name) const {
    return std::strcmp(name, "CControl") == 0 || CView::isTypeOf(name);
}
