#pragma once
// The words of mouse and keyboard events as the kit's views receive them.
#include <cstdint>

// Keys: the record and numbers hosts use, so forwarded keys need no translation.
#include "platform/vst/VstKeyCode.h"

// Bits of the buttons argument of the mouse operations. On Linux Ctrl stands in for the
// Command key of other systems.
enum CButton : long {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 10,
};
constexpr long kAnyMouseButton = kLButton | kMButton | kRButton;
constexpr long kModifierKeys = kShift | kControl | kAlt;

// Answers of onMouseDown (and of the moved and up operations).
enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,  // moved and up events follow
    kMouseEventNotHandled = 2,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
};

enum CMouseWheelAxis { kMouseWheelAxisX, kMouseWheelAxisY };
