#pragma once
// The frame backend on X11: a child window of the host's window on a connection of our
// own (XCB), painted from the back buffer through cairo, its events pumped in idle.
//
// X errors: Xlib's error handlers are process-wide, and the default one ends the whole
// host. This backend does not use Xlib: every error of its requests comes back on its own
// connection, where it is read and dropped, so no error ever reaches a handler of the
// host and no handler is ever replaced. A window the host destroyed before the editor
// closed is noticed and no longer drawn to.
#include "platform/gui/PlatformFrame.h"

// A PlatformFrameFactory: `parent` is the host's X11 window id cast to a pointer. Null
// when there is no display or the parent window does not exist.  [ui thread]
IPlatformFrame* createX11PlatformFrame(IPlatformFrameCallback* frame, const CRect& rect, void* parent);
