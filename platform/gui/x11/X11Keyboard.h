#pragma once
// Keys of an X connection through the keyboard layout the X server has (libxkbcommon):
// any layout and group, dead keys and compose sequences of the user's locale, and
// characters beyond Latin-1. A key becomes the kit's VstKeyCode: a virtual key for the
// keys that have one, else its character as a Unicode code point.
#include <xcb/xcb.h>

#include "platform/gui/CEvents.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

class X11Keyboard {
public:
    explicit X11Keyboard(xcb_connection_t* connection);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // All operations: [ui thread].
    // The key of a key press or release event (the core event's keycode and state); false
    // for keys that give nothing (a dead key, the middle of a compose sequence).
    bool translate(xcb_keycode_t code, uint16_t state, bool press, VstKeyCode& key);
    // The server's keyboard mapping changed: the layout is read again at the next key.
    void mappingChanged() { stale = true; }

    // The virtual key of a key symbol, 0 for none.
    static unsigned char virtualKeyOf(uint32_t keysym);

private:
    bool load();
    void unload();

    xcb_connection_t* connection;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    xkb_compose_table* composeTable = nullptr;
    xkb_compose_state* composeState = nullptr;
    bool extensionReady = false;
    bool stale = true;
};
