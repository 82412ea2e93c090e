#pragma once
// What a control tells its owner. Called on the user-interface thread only.
#include <cstdint>

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    // A user gesture changed the control's value.
    virtual void valueChanged(CControl* control) = 0;
    // A click with modifiers; answer 1 when the listener handled it (the control then does nothing).
    virtual int32_t controlModifierClicked(CControl* control, int32_t buttons) { (void)control; (void)buttons; return 0; }
    // Bracket one whole user gesture on the control.
    virtual void controlBeginEdit(CControl* control) { (void)control; }
    virtual void controlEndEdit(CControl* control) { (void)control; }
};
