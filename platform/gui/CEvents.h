#pragma once
// The words of mouse and keyboard events as the kit's views receive them.
#include <cstdint>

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

// A key press: a character (0 for keys without one) and a virtual key code.
struct VstKeyCode {
    int32_t character = 0;
    unsigned char virt = 0;      // one of VirtualKey, 0 for a plain character
    unsigned char modifier = 0;  // bits of KeyModifier
};

enum VirtualKey : unsigned char {
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_RETURN,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_DELETE,
    VKEY_ENTER,
};

enum KeyModifier : unsigned char {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_CONTROL = 1 << 2,
};
