/*
 * Draws the strip's controls from their film strips and turns mouse events into values for the
 * listener. The mouse handlers change a control's state and ask for a redraw; draw then picks the
 * image from that state, with pressed or on taking precedence over hover. A press calls the
 * listener from inside onMouseDown, so the value must be set before the call, and the action runs
 * before the handler returns. Where a release is handled, it puts the value back to 0 without
 * telling the listener, so a press acts once.
 */
#include "presets/PresetStripControls.h"

#include "platform/gui/CBitmap.h"

namespace {
// Image k of a film strip, drawn into the control's rectangle.
void drawImage(CBitmap* bitmap, CDrawContext* context, const CRect& size, double height, int k,
               const CPoint& offset = CPoint(0, 0)) {
    // Images are stacked downwards, so image k starts k heights below the offset: with a height of
    // 14, image 2 starts at 28.
    bitmap->draw(context, size, CPoint(offset.x, offset.y + height * k), 1.0f);
}

// The caller passes its own hover flag by reference, which lets classes without a common hover
// member share this.
CMouseEventResult setHover(CView* view, bool& hover, bool state) {
    hover = state;
    view->invalid();
    return kMouseEventHandled;
}
}  // namespace

CPSKickButton::CPSKickButton(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                             CBitmap* background, const CPoint& offset, bool needsDoubleClick)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset), needsDoubleClick(needsDoubleClick) {}

void CPSKickButton::draw(CDrawContext* context) {
    if (!background) return;
    drawImage(background, context, size, heightOfOneImage, pressed ? 2 : hover ? 1 : 0, offset);
    setDirty(false);
}

CMouseEventResult CPSKickButton::onMouseDown(CPoint&, const long& buttons) {
    // This result asks for no move or release events, so an ignored click never gets as far as
    // onMouseUp.
    if (!(buttons & kLButton)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The first click of a double-click does nothing.
    if (needsDoubleClick && !(buttons & kDoubleClick)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // Set before the listener runs, because openManual calls clearPressed() during that call; set
    // afterwards, the button would be drawn pressed again.
    pressed = true;
    // Ctrl matters just for the double-click buttons; on the others a Ctrl-click sends 1.0 like a
    // plain click.
    value = needsDoubleClick && (buttons & kControl) ? 0.5f : 1.0f;
    if (listener) listener->valueChanged(this);
    invalid();
    return kMouseEventHandled;
}

// Ends the press without calling the listener. Until then the pressed image stays, unless
// clearPressed() has removed it.
CMouseEventResult CPSKickButton::onMouseUp(CPoint&, const long&) {
    value = 0;
    pressed = false;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSKickButton::onMouseEntered(CPoint&, const long&) { return setHover(this, hover, true); }

CMouseEventResult CPSKickButton::onMouseExited(CPoint&, const long&) { return setHover(this, hover, false); }

CSaveLoadButton::CSaveLoadButton(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                                 CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset) {}

void CSaveLoadButton::draw(CDrawContext* context) {
    if (!background) return;
    drawImage(background, context, size, heightOfOneImage, value != 0 ? 2 : hover ? 1 : 0, offset);
    setDirty(false);
}

CMouseEventResult CSaveLoadButton::onMouseDown(CPoint&, const long& buttons) {
    // Without a listener the press is refused outright, as there would be nothing to load or save.
    if (!(buttons & (kLButton | kRButton)) || !listener) return kMouseEventNotHandled;
    // An exact comparison, not a bit test: a right-click with Shift or Ctrl held has further bits
    // set and sends 1.0.
    value = buttons == kRButton ? 0.5f : 1.0f;
    // The listener runs the whole load or save, dialog included, drawn pressed meanwhile.
    listener->valueChanged(this);
    // Reset here and not in a release handler, since the result below asks for no release event.
    // The redraw then shows hover or normal.
    value = 0;
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CSaveLoadButton::onMouseEntered(CPoint&, const long&) { return setHover(this, hover, true); }

CMouseEventResult CSaveLoadButton::onMouseExited(CPoint&, const long&) { return setHover(this, hover, false); }

// Return must never start a load or save.
int32_t CSaveLoadButton::onKeyDown(VstKeyCode&) { return -1; }
int32_t CSaveLoadButton::onKeyUp(VstKeyCode&) { return -1; }

CPSRockerSwitch::CPSRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                                 CBitmap* background, const CPoint& offset, int32_t style)
    : CRockerSwitch(size, listener, tag, heightOfOneImage, background, offset, style) {}

// The centre itself counts as right. For the rectangle from 313 to 344 the centre is 328.5, so x =
// 328 gives -1 and x = 329 gives +1.
int CPSRockerSwitch::sideOf(const CPoint& where) const {
    return where.x >= (size.left + size.right) / 2 ? 1 : -1;
}

void CPSRockerSwitch::draw(CDrawContext* context) {
    if (!background) return;
    // A pressed side wins over a hovered one. The value returns to 0 on release, and the hover
    // image for hoverSide shows again.
    const int k = value == -1 ? 3 : value == 1 ? 4 : hoverSide < 0 ? 1 : hoverSide > 0 ? 2 : 0;
    drawImage(background, context, size, heightOfOneImage, k);
    setDirty(false);
}

CMouseEventResult CPSRockerSwitch::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The side becomes the value itself, and valueChanged reads its sign as the direction of the
    // step.
    value = static_cast<float>(sideOf(where));
    invalid();
    if (listener) listener->valueChanged(this);
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseUp(CPoint&, const long&) {
    value = 0;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseMoved(CPoint& where, const long& buttons) {
    // While the left button is held the hover side stays as it was, so dragging across the centre
    // changes neither the image nor the value.
    if (buttons & kLButton) return kMouseEventHandled;
    const int side = sideOf(where);
    // Redraws when the pointer crosses the centre, not on each movement.
    if (side != hoverSide) {
        hoverSide = side;
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseEntered(CPoint& where, const long&) {
    hoverSide = sideOf(where);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CPSRockerSwitch::onMouseExited(CPoint&, const long&) {
    // 0 stands for neither side; without this the last hovered half would stay lit after the
    // pointer has left.
    hoverSide = 0;
    invalid();
    return kMouseEventHandled;
}

CPSOnOffButton::CPSOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background, 0) {}

void CPSOnOffButton::draw(CDrawContext* context) {
    if (!background) return;
    // The height is cut to whole pixels and divided as an integer, so each image starts on a pixel
    // row.
    const double height = static_cast<int>(background->getHeight()) / 3;
    drawImage(background, context, size, height, value == 1 ? 2 : hover && value == 0 ? 1 : 0);
    setDirty(false);
}

CMouseEventResult CPSOnOffButton::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // Flips between 0 and 1, and relies on the value being one of the two. The listener then sees
    // the new state.
    value = 1 - value;
    if (listener) listener->valueChanged(this);
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult CPSOnOffButton::onMouseEntered(CPoint&, const long&) { return setHover(this, hover, true); }

CMouseEventResult CPSOnOffButton::onMouseExited(CPoint&, const long&) { return setHover(this, hover, false); }
