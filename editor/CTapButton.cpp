/*
 * Turns a mouse press or a plain Return key into a value that is vmax while held and vmin after
 * release. The handlers set the value and request a repaint, and draw picks the image from the
 * value. A press opens an edit with beginEdit and the release closes it with endEdit, so the two
 * have to stay paired.
 */
#include "editor/CTapButton.h"

#include <cstring>

#include "platform/gui/CBitmap.h"

CTapButton::CTapButton(const CRect& size, CControlListener* listener, long tag, double frameHeight,
                       CBitmap* background, const CPoint& offset)
    : CControl(size, listener, static_cast<int32_t>(tag), background), offset(offset) {
    heightOfOneImage = frameHeight;
}

CTapButton::~CTapButton() = default;

void CTapButton::draw(CDrawContext* context) {
    // Brings the value into its range first, so that the exact comparison with vmax below is
    // reliable.
    bounceValue();
    CPoint source = offset;
    // With a frame height of 20 and offset (0, 0), the pressed image is read from y = 20.
    if (value == vmax) source.y += heightOfOneImage;
    if (background) background->draw(context, size, source, 1.0f);
    setDirty(false);
}

CMouseEventResult CTapButton::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    value = vmax;
    valueChanged();
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CTapButton::onMouseMoved(CPoint& where, const long& buttons) {
    // Dragged outside, the button stays pressed until the release.
    const bool inside = where.x >= size.left && where.x <= size.right && where.y >= size.top &&
                        where.y <= size.bottom;
    // Sets the value without telling the listener, which heard of the press in onMouseDown.
    if ((buttons & kLButton) && inside) value = vmax;
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CTapButton::onMouseUp(CPoint&, const long&) {
    value = vmin;
    valueChanged();
    invalid();
    endEdit();
    return kMouseEventHandled;
}

int32_t CTapButton::onKeyDown(VstKeyCode& key) {
    // Returning -1 marks the key as not handled; 1 marks it as used.
    if (!isPlainReturn(key)) return -1;
    beginEdit();
    value = vmax;
    invalid();
    valueChanged();
    return 1;
}

int32_t CTapButton::onKeyUp(VstKeyCode& key) {
    if (!isPlainReturn(key)) return -1;
    value = vmin;
    invalid();
    endEdit();
    return 1;
}

bool CTapButton::sizeToFit() {
    if (!background) return false;
    // As wide as the bitmap but only one frame high, since the bitmap stacks both images.
    const CRect fitted(size.left, size.top, size.left + background->getWidth(), size.top + heightOfOneImage);
    setViewSize(fitted, true);
    setMouseableArea(fitted);
    return true;
}

void CTapButton::setNumSubPixmaps(long count) {
    subPixmaps = count;
    invalid();
}

CView* CTapButton::newCopy() const {
    auto* copy = new CTapButton(size, listener, tag, heightOfOneImage, background, offset);
    // The constructor does not take the image count, range or value, so they are carried over
    // here.
    copy->subPixmaps = subPixmaps;
    copy->vmin = vmin;
    copy->vmax = vmax;
    copy->value = value;
    return copy;
}

bool CTapButton::isTypeOf(const char* name) const {
    return std::strcmp(name, "CTapButton") == 0 || CControl::isTypeOf(name);
}
