/*
 * Tracks held buttons and the last click to turn raw pointer events into frame calls. The first
 * button down gives a mouse-down and the last one up a mouse-up; changes in between arrive as
 * moves. Wheel buttons bypass this state.
 */
#include "platform/gui/PointerInput.h"

#include <cmath>

long PointerInput::buttonBit(int button) {
    switch (button) {
        case 1: return kLButton;
        case 2: return kMButton;
        case 3: return kRButton;
        default: return 0;
    }
}

void PointerInput::press(const CPoint& where, int button, long modifiers, uint32_t milliseconds) {
    modifiers &= kModifierKeys;
    if (button >= 4 && button <= 7) {
        // 4 and 5 turn the wheel away and towards, 6 and 7 tilt it left and right.
        const CMouseWheelAxis axis = button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
        const float distance = (button == 4 || button == 6) ? 1.0f : -1.0f;
        frame->platformOnMouseWheel(where, axis, distance, held | modifiers);
        return;
    }
    const long bit = buttonBit(button);
    if (!bit) return;

    // A double click cannot begin another: presses at 0, 200, 350 and 500 ms in one spot give
    // single, double, single, double. The unsigned subtraction survives a clock wrap: from
    // 4294967200 to 100 is 196 ms.
    const bool isDouble = hasLastClick && !lastWasDouble && button == lastButton &&
                          milliseconds - lastTime <= kDoubleClickMilliseconds &&
                          std::fabs(where.x - lastWhere.x) <= kDoubleClickDistance &&
                          std::fabs(where.y - lastWhere.y) <= kDoubleClickDistance;
    hasLastClick = true;
    lastWasDouble = isDouble;
    lastButton = button;
    lastTime = milliseconds;
    lastWhere = where;

    if (held) {
        held |= bit;
        CPoint p = where;
        frame->platformOnMouseMoved(p, held | modifiers);
        return;
    }
    held = bit;
    CPoint p = where;
    const long doubleClick = isDouble ? static_cast<long>(kDoubleClick) : 0L;
    frame->platformOnMouseDown(p, held | modifiers | doubleClick);
}

void PointerInput::release(const CPoint& where, int button, long modifiers) {
    modifiers &= kModifierKeys;
    const long bit = buttonBit(button);
    // Ignores wheel buttons and releases whose press was not recorded here.
    if (!bit || !(held & bit)) return;
    held &= ~bit;
    CPoint p = where;
    if (held) {
        frame->platformOnMouseMoved(p, held | modifiers);
    } else {
        // The held word is zero by now, so the released button is passed instead. With left then
        // right pressed and left released first, the final mouse-up carries the right button.
        frame->platformOnMouseUp(p, bit | modifiers);
    }
}

void PointerInput::motion(const CPoint& where, long modifiers) {
    CPoint p = where;
    frame->platformOnMouseMoved(p, held | (modifiers & kModifierKeys));
}

void PointerInput::leave(const CPoint& where, long modifiers) {
    CPoint p = where;
    frame->platformOnMouseExited(p, held | (modifiers & kModifierKeys));
}
