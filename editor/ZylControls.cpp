/*
 * Turns mouse and wheel input into control values and picks the strip image that shows them. A
 * knob drag saves value and point at the press, and onMouseMoved() works out the value from the
 * total travel since then, bounds it and notifies the listener. The edit gesture opened at the
 * press ends in onMouseUp(), whereas default click, wheel step and button toggle open and close
 * theirs in one call.
 */
#include "editor/ZylControls.h"

#include "platform/gui/CBitmap.h"

CAnimKnob3::CAnimKnob3(const CRect& size, CControlListener* listener, int tag, int frames, int width,
                       int frameHeight, CBitmap* background, CPoint& offset)
    : CAnimKnob(size, listener, tag, frames, static_cast<double>(frameHeight), background, offset) {
    (void)width;
}

CAnimKnob3::~CAnimKnob3() = default;

void CAnimKnob3::setDragRate(long buttons) {
    // Pixels for the full range: speed 0.25 gives 250, and Shift with a multiplier of 10 makes it
    // 2500.
    dragRange = speed * 1000.0f;
    fineActive = false;
    if (buttons & kShift) {
        dragRange = (speed * fineMultiplier) * 1000.0f;
        fineActive = true;
    }
}

CMouseEventResult CAnimKnob3::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton) || !listener) return kMouseEventNotHandled;
    beginEdit();
    if (buttons & (kControl | kDoubleClick)) {
        // Default click: one whole gesture; the listener marks the knob for redrawing.
        value = getDefaultValue();
        if (isDirty()) listener->valueChanged(this);
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    startValue = value;
    buttonsAtDown = buttons;
    setDragRate(buttons);
    firstPoint = where;
    valuePerPixel = (getMax() - getMin()) / dragRange;
    // Travel is zero here, so this just runs the common bounding and notifying.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CAnimKnob3::onMouseMoved(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventHandled;
    // Right and up raise the value; both axes add.
    const auto delta = static_cast<float>((where.x - firstPoint.x) + (firstPoint.y - where.y));
    if (buttons != buttonsAtDown) {
        // Re-base so that the value under the pointer stays; only further travel runs at
        // the new rate.
        setDragRate(buttons);
        const float newPerPixel = (getMax() - getMin()) / dragRange;
        // Example: start 0.5, travel 50 pixels and rate 0.004 give 0.7. At rate 0.0004 the start
        // becomes 0.5 + 0.0036 x 50 = 0.68, and 0.68 + 0.02 is 0.7 again.
        startValue = startValue + (valuePerPixel - newPerPixel) * delta;
        valuePerPixel = newPerPixel;
        buttonsAtDown = buttons;
    }
    value = delta * valuePerPixel + startValue;
    // Bounding leaves startValue alone, so after overshooting an end the pointer must travel back
    // that far before the value moves.
    bounceValue();
    if (value != getOldValue()) valueChanged();
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob3::onMouseUp(CPoint&, const long&) {
    endEdit();
    return kMouseEventHandled;
}

bool CAnimKnob3::onWheel(const CPoint&, const float& distance, const long& buttons) {
    // One unit of distance at speed 0.25 moves the value by 0.04, or by 0.004 with Shift and a
    // multiplier of 10.
    const float step = 0.01f * distance;
    if (buttons & kShift) {
        value = static_cast<float>(value + static_cast<double>(step) / (fineMultiplier * speed));
    } else {
        value = static_cast<float>(value + static_cast<double>(step) / speed);
    }
    bounceValue();
    if (isDirty() && listener) {
        invalid();
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    return true;
}

void CAnimKnob3::draw(CDrawContext* context) {
    int frame = 0;
    // Nearest image: with 61 images a value of 0.26 gives 15.6 + 0.5, hence image 16.
    if (value > 0) frame = static_cast<int>(static_cast<float>(subPixmaps - 1) * value + 0.5f);
    if (background) background->draw(context, size, CPoint(0, frame * heightOfOneImage), 1.0f);
    setDirty(false);
}

float CAnimKnob3::getValue() const {
    const int n = subPixmaps - 1;
    // A single image leaves no steps to divide by, so the value goes out unrounded.
    if (n < 1) return value;
    if (!fineActive) return static_cast<int>(static_cast<float>(n) * value + 0.5) / static_cast<float>(n);
    return static_cast<int>(fineMultiplier * value * static_cast<float>(n) + 0.5) /
           (static_cast<float>(n) * fineMultiplier);
}

ZylOnOffButton::ZylOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : COnOffButton(size, listener, static_cast<int32_t>(tag), background, 0) {}

ZylOnOffButton::~ZylOnOffButton() = default;

CMouseEventResult ZylOnOffButton::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    // The host hears the unchanged value, then the new one, inside one gesture.
    if (listener) listener->valueChanged(this);
    // Anything from 0.5 up counts as on and turns to 0; lower values turn to 1.
    value = static_cast<int>(value + 0.5f) != 0 ? 0.0f : 1.0f;
    if (listener) listener->valueChanged(this);
    endEdit();
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void ZylOnOffButton::draw(CDrawContext* context) {
    if (!background) return;  // stays dirty
    const double y = value < 0.5f ? 0.0 : background->getHeight() * 0.5;
    background->draw(context, size, CPoint(0, y), 1.0f);
    setDirty(false);
}
