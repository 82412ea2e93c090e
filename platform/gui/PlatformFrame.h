#pragma once
// What a window system does for a frame (paint, deliver events) and what the frame offers
// it in return. Backends, each in a folder of its own: x11/ (a child window of the host's
// window) and offscreen/ (an image, for tests). The kit names none of them: the editor
// hands in the one the plug-in is built with, tests choose theirs.
#include <cairo.h>

#include "platform/gui/CEvents.h"
#include "platform/gui/CGeometry.h"

class CDrawContext;
class IPlatformWindow;
class IPlatformWindowOwner;
enum class PlatformWindowType;

// The frame's side, called by the backend on the user-interface thread. Points are in
// frame coordinates.
class IPlatformFrameCallback {
public:
    virtual void platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
    virtual CMouseEventResult platformOnMouseDown(CPoint& where, const long& buttons) = 0;
    virtual CMouseEventResult platformOnMouseUp(CPoint& where, const long& buttons) = 0;
    virtual CMouseEventResult platformOnMouseMoved(CPoint& where, const long& buttons) = 0;
    virtual CMouseEventResult platformOnMouseExited(CPoint& where, const long& buttons) = 0;
    virtual bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                      const float& distance, const long& buttons) = 0;
    virtual int32_t platformOnKeyDown(VstKeyCode& key) = 0;
    virtual int32_t platformOnKeyUp(VstKeyCode& key) = 0;
    // The keyboard went to another window while the frame had taken it (a click in the
    // host's window, another application).
    virtual void platformOnKeyboardFocusLost() {}

protected:
    ~IPlatformFrameCallback() = default;
};

// The backend's side. All operations: [ui thread].
class IPlatformFrame {
public:
    virtual ~IPlatformFrame() = default;
    // Marks `rect` (frame coordinates) for the next paint.
    virtual void invalidRect(const CRect& rect) = 0;
    // Hands the window system's waiting events to the frame.
    virtual void pumpEvents() = 0;
    // Draws the marked area now and shows it.
    virtual void paint() = 0;

    // A window of the kit's own (PlatformWindow.h) at `rect` in frame coordinates, moved to
    // stay on the screen, shown at once; null when the backend makes none.
    virtual IPlatformWindow* createWindow(IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type) {
        (void)owner;
        (void)rect;
        (void)type;
        return nullptr;
    }
    // Takes the keyboard for the frame's window (true) or hands it back to the window that
    // had it before (false), for typing into a field.
    virtual void setKeyboardFocus(bool take) { (void)take; }
    virtual bool hasKeyboardFocus() const { return false; }
};

// Makes the backend of a new frame: `rect` is the frame's place in the parent window,
// `parent` the host's window as the editor-open call passed it. Null when no window can
// be made.
using PlatformFrameFactory = IPlatformFrame* (*)(IPlatformFrameCallback* frame, const CRect& rect,
                                                 void* parent);
// The backend frames get unless another is chosen; until one is handed in, frames get no
// window. The editor hands in its own before it makes its frame.  [any thread]
void setDefaultPlatformFrameFactory(PlatformFrameFactory factory);
// The backend for frames made from now on in place of the default (null: the default
// again); answers the choice it replaces. Tests switch to the offscreen backend with it.
// [ui thread]
PlatformFrameFactory setPlatformFrameFactory(PlatformFrameFactory factory);
// What a frame made now gets: the choice, else the default, else null.  [ui thread]
PlatformFrameFactory getPlatformFrameFactory();

// The back buffer both backends paint into: the marked area is drawn into an image and
// then shown whole, so a window never shows half a paint.
class BufferedPlatformFrame : public IPlatformFrame {
public:
    BufferedPlatformFrame(IPlatformFrameCallback* frame, int width, int height);
    ~BufferedPlatformFrame() override;

    void invalidRect(const CRect& rect) override;
    void paint() override;

    cairo_surface_t* getBackBuffer() const { return backBuffer; }
    const CRect& getInvalidRect() const { return invalid; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

protected:
    // Copies `rect` of the back buffer to the screen.
    virtual void present(const CRect& rect) { (void)rect; }

    IPlatformFrameCallback* frame;
    int width;
    int height;
    cairo_surface_t* backBuffer;
    CDrawContext* context;  // kept, so a paint makes no context of its own
    CRect invalid;
};
