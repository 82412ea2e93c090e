#pragma once
// A frame backend without a window: the frame paints into an image, and tests play the
// pointer gestures a window system would send.
#include "platform/gui/PlatformFrame.h"
#include "platform/gui/PointerInput.h"

class CFrame;

class OffscreenFrame : public BufferedPlatformFrame {
public:
    OffscreenFrame(IPlatformFrameCallback* frame, int width, int height);

    // A PlatformFrameFactory; `parent` only needs to be non-null.
    static IPlatformFrame* create(IPlatformFrameCallback* frame, const CRect& rect, void* parent);
    // The offscreen backend of `frame`, or null when it has another one.
    static OffscreenFrame* of(const CFrame* frame);

    void pumpEvents() override {}

    // Gestures, buttons numbered as X numbers them (1 left, 2 middle, 3 right, 4 to 7 the
    // wheel); `modifiers` are kShift, kControl, kAlt bits.  [ui thread]
    void press(const CPoint& where, int button = 1, long modifiers = 0, uint32_t milliseconds = 0);
    void release(const CPoint& where, int button = 1, long modifiers = 0);
    void move(const CPoint& where, long modifiers = 0);
    void leave(const CPoint& where);
    // A press of wheel button 4 to 7.
    void scroll(const CPoint& where, int wheelButton, long modifiers = 0);

    // What the last paint showed: 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    bool writePng(const char* path) const;
    int getPaintCount() const { return paints; }

protected:
    void present(const CRect& rect) override;

private:
    PointerInput pointer;
    int paints = 0;
};

// Makes the frames created in its lifetime paint offscreen.
class OffscreenPlatformScope {
public:
    OffscreenPlatformScope() : previous(setPlatformFrameFactory(&OffscreenFrame::create)) {}
    ~OffscreenPlatformScope() { setPlatformFrameFactory(previous); }
    OffscreenPlatformScope(const OffscreenPlatformScope&) = delete;
    OffscreenPlatformScope& operator=(const OffscreenPlatformScope&) = delete;

private:
    PlatformFrameFactory previous;
};
