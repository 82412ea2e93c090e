#pragma once
// Turns a window system's pointer events into the kit's mouse words and the frame's mouse
// calls: buttons numbered as X numbers them (1 left, 2 middle, 3 right, 4 to 7 the wheel),
// the held buttons as bits, a double click recognised from the click interval, and a
// second button pressed or released during a drag delivered as a move with the new word.
#include <cstdint>

#include "platform/gui/PlatformFrame.h"

class PointerInput {
public:
    static constexpr uint32_t kDoubleClickMilliseconds = 400;
    static constexpr double kDoubleClickDistance = 4;

    explicit PointerInput(IPlatformFrameCallback* frame) : frame(frame) {}

    // All operations: [ui thread]. `modifiers` holds kShift, kControl and kAlt bits;
    // `milliseconds` is the window system's event time.
    void press(const CPoint& where, int button, long modifiers, uint32_t milliseconds);
    void release(const CPoint& where, int button, long modifiers);
    void motion(const CPoint& where, long modifiers);
    void leave(const CPoint& where, long modifiers);

    long getHeldButtons() const { return held; }
    // Another window took the pointer (a pop-up's grab): the buttons held now are released
    // there, so none counts as held here.
    void cancelHeldButtons() { held = 0; }

private:
    static long buttonBit(int button);

    IPlatformFrameCallback* frame;
    long held = 0;
    bool hasLastClick = false;
    bool lastWasDouble = false;
    int lastButton = 0;
    uint32_t lastTime = 0;
    CPoint lastWhere;
};
