#pragma once
// A frame backend without a window: the frame paints into an image, and tests play the
// pointer gestures a window system would send.
#include <string>
#include <vector>

#include "platform/gui/PlatformFrame.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/gui/PointerInput.h"

class CFrame;
class OffscreenFrame;

// The stand-in of a window of the kit's own (a menu's list, a dialog): an image of its
// own, and the gestures and keys a test plays to it, in its own coordinates.
class OffscreenWindow : public BufferedPlatformFrame, public IPlatformWindow {
public:
    OffscreenWindow(OffscreenFrame* frame, IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type);

    // All operations: [ui thread].
    void invalidRect(const CRect& rect) override { BufferedPlatformFrame::invalidRect(rect); }
    void pumpEvents() override {}
    CRect getRect() const override { return rect; }
    void setTitle(const char* text) override { title = text ? text : ""; }
    void close() override;
    bool isClosed() const { return closed; }
    PlatformWindowType getType() const { return type; }
    const std::string& getTitle() const { return title; }

    void press(const CPoint& where, int button = 1, long modifiers = 0, uint32_t milliseconds = 0);
    void release(const CPoint& where, int button = 1, long modifiers = 0);
    void move(const CPoint& where, long modifiers = 0);
    void scroll(const CPoint& where, int wheelButton, long modifiers = 0);
    int32_t keyDown(VstKeyCode key);
    int32_t keyUp(VstKeyCode key);
    // What the last paint showed: 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    bool writePng(const char* path) const;
    // The frame closes: the owner hears of it.
    void closeForFrame();

private:
    OffscreenFrame* offscreenFrame;
    IPlatformWindowOwner* owner;
    CRect rect;
    PlatformWindowType type;
    PointerInput pointer;
    std::string title;
    bool closed = false;
};

class OffscreenFrame : public BufferedPlatformFrame {
public:
    OffscreenFrame(IPlatformFrameCallback* frame, int width, int height);
    ~OffscreenFrame() override;

    // A PlatformFrameFactory; `parent` only needs to be non-null.
    static IPlatformFrame* create(IPlatformFrameCallback* frame, const CRect& rect, void* parent);
    // The offscreen backend of `frame`, or null when it has another one.
    static OffscreenFrame* of(const CFrame* frame);

    // Releases the windows closed since the last call.
    void pumpEvents() override;
    void paint() override;
    IPlatformWindow* createWindow(IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type) override;
    void setKeyboardFocus(bool take) override { keyboardFocus = take; }
    bool hasKeyboardFocus() const override { return keyboardFocus; }

    // Gestures, buttons numbered as X numbers them (1 left, 2 middle, 3 right, 4 to 7 the
    // wheel); `modifiers` are kShift, kControl, kAlt bits. While a pop-up window is open it
    // takes them, in its own coordinates, as a window system's pointer grab would.  [ui thread]
    void press(const CPoint& where, int button = 1, long modifiers = 0, uint32_t milliseconds = 0);
    void release(const CPoint& where, int button = 1, long modifiers = 0);
    void move(const CPoint& where, long modifiers = 0);
    void leave(const CPoint& where);
    // A press of wheel button 4 to 7.
    void scroll(const CPoint& where, int wheelButton, long modifiers = 0);
    // A key from the window system: to an open pop-up, else to the frame.
    int32_t keyDown(VstKeyCode key);
    int32_t keyUp(VstKeyCode key);

    // The pretend screen, and where the frame's top-left corner sits on it.
    static constexpr double kScreenWidth = 1280;
    static constexpr double kScreenHeight = 1024;
    void setScreenOrigin(const CPoint& origin) { screenOrigin = origin; }
    const CPoint& getScreenOrigin() const { return screenOrigin; }
    // The windows open now, oldest first; the last one made, or null.
    const std::vector<OffscreenWindow*>& getWindows() const { return windows; }
    OffscreenWindow* lastWindow() const { return windows.empty() ? nullptr : windows.back(); }
    void windowClosed(OffscreenWindow* window);

    // What the last paint showed: 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    bool writePng(const char* path) const;
    int getPaintCount() const { return paints; }

protected:
    void present(const CRect& rect) override;

private:
    OffscreenWindow* openPopup() const;

    PointerInput pointer;
    int paints = 0;
    bool keyboardFocus = false;
    CPoint screenOrigin{100, 100};
    std::vector<OffscreenWindow*> windows;
    std::vector<OffscreenWindow*> closedWindows;  // released at the next pump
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
