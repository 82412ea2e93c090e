#pragma once
// A window of the kit's own beside a frame's window: a menu's pop-up list, a dialog. It
// has its own back buffer and talks to its owner through the frame callback, with points in
// its own coordinates ((0, 0) its top-left corner). The frame's backend makes it, pumps its
// events with the frame's and paints it with the frame's paint, so it lives on the frame's
// user-interface thread and never beyond the frame: a frame that closes closes its windows
// first and tells each owner through onPlatformWindowClosed.
#include "platform/gui/PlatformFrame.h"

enum class PlatformWindowType {
    // No decoration, placed where asked (it may reach beyond the frame's window), above the
    // others. While shown it has the pointer and the keyboard: a press anywhere reaches it,
    // outside its rectangle too, and no other window of the frame hears the pointer.
    kPopup,
    // A top-level window the window manager decorates, over the host's window; it takes
    // the keyboard while shown. The frame's window goes on drawing and hearing events.
    kDialog,
};

// What the owner of a window hears besides the frame callback's drawing and events.
class IPlatformWindowOwner : public IPlatformFrameCallback {
public:
    // The window went away without the owner asking (its frame closed, the window system
    // destroyed it); the window object is gone after this call.  [ui thread]
    virtual void onPlatformWindowClosed() = 0;

protected:
    ~IPlatformWindowOwner() = default;
};

class IPlatformWindow {
public:
    // All operations: [ui thread].
    // Marks `rect` (window coordinates) for the next paint.
    virtual void invalidRect(const CRect& rect) = 0;
    // Where the window is, in the frame's coordinates (it was moved to stay on the screen).
    virtual CRect getRect() const = 0;
    // The dialog's title; pop-ups have none.
    virtual void setTitle(const char* title) = 0;
    // Removes the window; the owner hears nothing further, and the object is gone (the
    // backend deletes it once no event of its own runs).
    virtual void close() = 0;

protected:
    virtual ~IPlatformWindow() = default;
};
