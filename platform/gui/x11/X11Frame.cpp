/*
 * Puts the editor into a child of the host's window over an xcb connection of its own, and opens
 * pop-up lists and dialogs as further top-level windows on that connection. pumpEvents() reads the
 * events for all of them and routes each by window id; input goes through the shared handleInput()
 * to the window's callback, the rest is handled per window. Drawing lands in a back buffer, from
 * which present() copies the damaged part. A closed window leaves the open list at once but is
 * deleted only after the event loop, and the connection is the last thing to go.
 */
#include "platform/gui/x11/X11Frame.h"

#include <cairo-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gui/PlatformWindow.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/x11/X11Keyboard.h"

namespace {

// Carries over Shift, Control and Mod1, taken as Alt. The other bits, such as Caps Lock and held
// buttons, are dropped.
long modifierBits(uint16_t state) {
    long bits = 0;
    if (state & XCB_MOD_MASK_SHIFT) bits |= kShift;
    if (state & XCB_MOD_MASK_CONTROL) bits |= kControl;
    if (state & XCB_MOD_MASK_1) bits |= kAlt;
    return bits;
}

// Looks through every depth of every screen. The result points into the connection's setup data:
// it must not be freed and is good only until the connection is closed.
xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) return visuals.data;
            }
        }
    }
    return nullptr;
}

xcb_screen_t* screenOfRoot(const xcb_setup_t* setup, xcb_window_t root) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        if (screens.data->root == root) return screens.data;
    return nullptr;
}

// The window an event of ours is about; 0 for events of no window.
xcb_window_t eventWindow(const xcb_generic_event_t* event) {
    // The top bit marks events another client sent with SendEvent; masked off, they are routed
    // like the server's own.
    switch (event->response_type & 0x7f) {
        case XCB_EXPOSE: return reinterpret_cast<const xcb_expose_event_t*>(event)->window;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            // Button, motion and key events share one layout in the X protocol, so a single cast
            // reads the window for all five.
            return reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
        case XCB_LEAVE_NOTIFY:
        case XCB_ENTER_NOTIFY:
            return reinterpret_cast<const xcb_leave_notify_event_t*>(event)->event;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            return reinterpret_cast<const xcb_focus_out_event_t*>(event)->event;
        // The window that was destroyed, not the `event` field, which names the window the notice
        // was reported to.
        case XCB_DESTROY_NOTIFY: return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        case XCB_MAP_NOTIFY: return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
        case XCB_CLIENT_MESSAGE: return reinterpret_cast<const xcb_client_message_event_t*>(event)->window;
        default: return 0;
    }
}

// Creates the atom if the server lacks it and waits for the answer, a round trip per call.
// XCB_ATOM_NONE when the request fails, which callers test before use.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// What the frame and its windows share: one connection, its keyboard, its events.
struct X11Connection {
    xcb_connection_t* connection;
    X11Keyboard keyboard;
    explicit X11Connection(xcb_connection_t* c) : connection(c), keyboard(c) {}
};

// Pointer and key events of one window of ours, handed to a frame callback.
class X11EventTarget {
public:
    X11EventTarget(X11Connection& x, IPlatformFrameCallback* callback) : x(x), callback(callback), pointer(callback) {}
    virtual ~X11EventTarget() = default;

    // Pointer, key and expose events; answers false for an event it leaves to the caller.
    bool handleInput(xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
            case XCB_EXPOSE: {
                auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
                // X gives a corner and a size, CRect wants two corners: x 10 with width 30 becomes
                // 10 to 40.
                exposed(CRect(e->x, e->y, e->x + e->width, e->y + e->height));
                return true;
            }
            case XCB_BUTTON_PRESS: {
                auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
                pointer.press(CPoint(e->event_x, e->event_y), e->detail, modifierBits(e->state), e->time);
                return true;
            }
            case XCB_BUTTON_RELEASE: {
                auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
                pointer.release(CPoint(e->event_x, e->event_y), e->detail, modifierBits(e->state));
                return true;
            }
            case XCB_MOTION_NOTIFY: {
                auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                pointer.motion(CPoint(e->event_x, e->event_y), modifierBits(e->state));
                return true;
            }
            case XCB_LEAVE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
                pointer.leave(CPoint(e->event_x, e->event_y), modifierBits(e->state));
                return true;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
                const bool press = (event->response_type & 0x7f) == XCB_KEY_PRESS;
                VstKeyCode key;
                // A key the layout makes nothing of ends here: it reaches neither the callback nor
                // keyNotUsed().
                if (!x.keyboard.translate(e->detail, e->state, press, key)) return true;
                const int32_t used = press ? callback->platformOnKeyDown(key) : callback->platformOnKeyUp(key);
                // Zero or less means no view used the key, and the subclass may pass it on; the
                // frame does, to the host.
                if (used <= 0) keyNotUsed(e);
                return true;
            }
            default:
                return false;
        }
    }

protected:
    virtual void exposed(const CRect& rect) = 0;
    // A key press or release the window's views left alone.
    virtual void keyNotUsed(xcb_key_press_event_t* event) { (void)event; }

    X11Connection& x;
    IPlatformFrameCallback* callback;
    PointerInput pointer;
};

class X11Frame;

// A window of the kit's own on the frame's connection: a pop-up list or a dialog.
class X11Window final : public BufferedPlatformFrame, public IPlatformWindow, public X11EventTarget {
public:
    X11Window(X11Frame* owner, X11Connection& x, IPlatformWindowOwner* callback, xcb_window_t window,
              cairo_surface_t* surface, const CRect& rect, PlatformWindowType type)
        : BufferedPlatformFrame(callback, static_cast<int>(rect.getWidth()), static_cast<int>(rect.getHeight())),
          X11EventTarget(x, callback), frameOwner(owner), windowOwner(callback), window(window),
          windowSurface(surface), windowContext(cairo_create(surface)), rect(rect), type(type) {
        // SOURCE replaces the window's pixels with the back buffer's instead of blending them.
        // Operator and source are set once here, so present() need only fill a rectangle.
        cairo_set_operator(windowContext, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(windowContext, backBuffer, 0, 0);
    }

    ~X11Window() override { destroyWindow(); }

    xcb_window_t getId() const { return window; }
    bool isClosed() const { return closed; }
    PlatformWindowType getType() const { return type; }

    void invalidRect(const CRect& r) override { BufferedPlatformFrame::invalidRect(r); }
    // Nothing to read here: this window's events arrive on the frame's connection and come in
    // through handle().
    void pumpEvents() override {}
    CRect getRect() const override { return rect; }

    void setTitle(const char* title) override {
        // After close() the id no longer names a window, so no request may use it.
        if (closed || !title) return;
        const auto length = static_cast<uint32_t>(std::strlen(title));
        xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            length, title);
        // WM_NAME has no way to say its bytes are UTF-8; window managers that know _NET_WM_NAME
        // take the title from there, which keeps accented letters readable.
        const xcb_atom_t netName = internAtom(x.connection, "_NET_WM_NAME");
        const xcb_atom_t utf8 = internAtom(x.connection, "UTF8_STRING");
        if (netName && utf8)
            xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8, length, title);
        xcb_flush(x.connection);
    }

    void close() override;

    // The frame or the window system ended it: the owner hears of it.
    void closeUnasked() {
        // The owner is told last, when `closed` is already set, so a close() from inside its
        // callback returns at once. Reading `windowOwner` after close() works because the deletion
        // is put off.
        if (closed) return;
        close();
        windowOwner->onPlatformWindowClosed();
    }

    void handle(xcb_generic_event_t* event) {
        if (closed) return;
        if (handleInput(event)) return;
        switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                // A dialog takes the keyboard once it shows (a window manager may do it too).
                if (type == PlatformWindowType::kDialog)
                    xcb_set_input_focus(x.connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
                break;
            case XCB_CLIENT_MESSAGE: {
                auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
                // The close box arrives as a message whose first word is the WM_DELETE_WINDOW
                // atom. For pop-ups `deleteAtom` stays XCB_ATOM_NONE, so no message can close
                // them.
                if (deleteAtom && e->format == 32 && e->data.data32[0] == deleteAtom) closeUnasked();
                break;
            }
            case XCB_DESTROY_NOTIFY:
                // The server has already dropped the window; clearing this first keeps
                // destroyWindow() from destroying an id that is gone.
                windowAlive = false;
                closeUnasked();
                break;
            default:
                break;
        }
    }

    xcb_atom_t deleteAtom = XCB_ATOM_NONE;

protected:
    void exposed(const CRect& r) override { invalidRect(r); }

    void present(const CRect& r) override {
        // After close() there is no cairo context left to draw with.
        if (closed || xcb_connection_has_error(x.connection)) return;
        cairo_rectangle(windowContext, r.left, r.top, r.getWidth(), r.getHeight());
        cairo_fill(windowContext);
        // Two steps: cairo first hands its pending drawing to xcb, then xcb sends its queue to the
        // server. Without the second the change could sit in the buffer unseen.
        cairo_surface_flush(windowSurface);
        xcb_flush(x.connection);
    }

private:
    // Runs from close() and again from the destructor. Clearing the pointers and `windowAlive` on
    // the way keeps the cairo objects and the X window from being released twice.
    void destroyWindow() {
        if (windowContext) cairo_destroy(windowContext);
        windowContext = nullptr;
        if (windowSurface) {
            // Finished while the X window still exists, so cairo sends nothing to a destroyed
            // drawable later.
            cairo_surface_finish(windowSurface);
            cairo_surface_destroy(windowSurface);
        }
        windowSurface = nullptr;
        if (type == PlatformWindowType::kPopup) {
            xcb_ungrab_pointer(x.connection, XCB_CURRENT_TIME);
            xcb_ungrab_keyboard(x.connection, XCB_CURRENT_TIME);
        }
        if (windowAlive) xcb_destroy_window(x.connection, window);
        windowAlive = false;
        xcb_flush(x.connection);
    }

    X11Frame* frameOwner;
    IPlatformWindowOwner* windowOwner;
    xcb_window_t window;
    cairo_surface_t* windowSurface;
    cairo_t* windowContext;
    // Relative to the frame's window, after createWindow() has moved it onto the screen, so it can
    // differ from what the owner asked for.
    CRect rect;
    PlatformWindowType type;
    bool closed = false;
    // False once the X window is gone, whether destroyed here or by the server; `closed` instead
    // tells whether close() has run.
    bool windowAlive = true;
};

// Owns the connection, the child window inside the host's, and the extra windows. `windows` holds
// the open ones alone; a closed one moves to `closedWindows` until it is deleted.
class X11Frame final : public BufferedPlatformFrame, public X11EventTarget {
public:
    X11Frame(IPlatformFrameCallback* frame, int width, int height, X11Connection* connection, xcb_window_t window,
             xcb_window_t parent, cairo_surface_t* windowSurface)
        : BufferedPlatformFrame(frame, width, height), X11EventTarget(*connection, frame), owned(connection),
          connection(connection->connection), window(window), parent(parent), windowSurface(windowSurface),
          windowContext(cairo_create(windowSurface)) {
        cairo_set_operator(windowContext, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(windowContext, backBuffer, 0, 0);
    }

    // The order matters: extra windows, then the focus, then cairo, then the X window, and the
    // connection at the very end, since each step still needs what comes after it.
    ~X11Frame() override {
        // Windows of ours never outlive the frame's window.
        while (!windows.empty()) windows.back()->closeUnasked();
        releaseClosedWindows();
        // Done while the window still exists, so the focus can be checked and handed back.
        if (keyboardTaken) setKeyboardFocus(false);
        cairo_destroy(windowContext);
        cairo_device_t* device = cairo_surface_get_device(windowSurface);
        // A reference of its own, because destroying the surface may drop the last other one and
        // the device is still needed below.
        if (device) cairo_device_reference(device);
        cairo_surface_finish(windowSurface);
        cairo_surface_destroy(windowSurface);
        if (device) {
            // cairo keeps one device per connection; it must let go before the connection does.
            cairo_device_finish(device);
            cairo_device_destroy(device);
        }
        // Skipped when the host has already destroyed its window, which takes this child with it.
        if (windowAlive) xcb_destroy_window(connection, window);
        xcb_flush(connection);
        dropWaitingEvents();
        delete owned;
        xcb_disconnect(connection);
    }

    void pumpEvents() override {
        if (xcb_connection_has_error(connection)) {
            // With the connection broken no request can succeed; this makes present(),
            // setKeyboardFocus() and createWindow() return early from now on.
            windowAlive = false;
            return;
        }
        // Takes what has arrived and does not wait for more. xcb hands over each event to be freed
        // by the caller.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            dispatch(event);
            free(event);
        }
        // Only after the loop: a handler may have closed its own window, and deleting it there
        // would pull the object from under the running call.
        releaseClosedWindows();
    }

    void paint() override {
        BufferedPlatformFrame::paint();
        // Painting calls back into the owners, which may close a window and so change `windows`;
        // the loop runs over a copy. One closed meanwhile still exists, and is skipped by its
        // flag.
        const std::vector<X11Window*> open = windows;
        for (X11Window* w : open)
            if (!w->isClosed()) w->paint();
    }

    IPlatformWindow* createWindow(IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type) override;

    void setKeyboardFocus(bool take) override {
        if (!windowAlive || xcb_connection_has_error(connection)) return;
        if (take) {
            if (keyboardTaken) return;
            // Remembers who has the focus now, to give it back later. This waits for the server's
            // answer.
            xcb_get_input_focus_reply_t* focus =
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
            previousFocus = focus ? focus->focus : XCB_NONE;
            free(focus);
            // If this window already has it there is no earlier holder to return to, and the
            // release falls back on the host's window.
            if (previousFocus == window) previousFocus = XCB_NONE;
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
            keyboardTaken = true;
        } else {
            if (!keyboardTaken) return;
            // Cleared before the focus moves, so the focus-out event that follows is not reported
            // to the callback as a loss.
            keyboardTaken = false;
            // Handed back only while this window still has it: a window that took it from
            // us since keeps it.
            xcb_get_input_focus_reply_t* focus =
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
            const bool ours = focus && focus->focus == window;
            free(focus);
            if (ours) {
                // The host's window when nothing had the keyboard before.
                const xcb_window_t to = previousFocus != XCB_NONE ? previousFocus : parent;
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME);
            }
        }
        xcb_flush(connection);
    }

    bool hasKeyboardFocus() const override { return keyboardTaken; }

    // Called from X11Window::close(). Taking the window out of `windows` stops events and painting
    // for it; queued ones that arrive later find no match in dispatch().
    void windowClosed(X11Window* w) {
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
        closedWindows.push_back(w);
    }

    xcb_window_t getWindow() const { return window; }
    xcb_window_t getParent() const { return parent; }

protected:
    void exposed(const CRect& rect) override { invalidRect(rect); }

    // While a field has the keyboard, keys it does not use go on to the host's window, so
    // that the host's shortcuts keep working.
    void keyNotUsed(xcb_key_press_event_t* event) override {
        if (!keyboardTaken || !parent) return;
        // A copy readdressed to the host's window; the coordinates, key and modifiers stay as they
        // came.
        xcb_key_press_event_t copy = *event;
        copy.event = parent;
        copy.child = XCB_NONE;
        // The mask follows the event's kind, so the host gets it only if it selected presses or
        // releases on that window.
        const uint32_t mask = (event->response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                              : XCB_EVENT_MASK_KEY_RELEASE;
        // An X event is always 32 bytes on the wire and xcb_send_event() reads that many, so the
        // shorter struct is padded with zeros.
        char bytes[32] = {};
        static_assert(sizeof copy <= sizeof bytes);
        std::memcpy(bytes, &copy, sizeof copy);
        xcb_send_event(connection, 0, parent, mask, bytes);
        xcb_flush(connection);
    }

    void present(const CRect& rect) override {
        // A window that is gone, or a broken connection, makes this a no-op; the back buffer keeps
        // the picture.
        if (!windowAlive || xcb_connection_has_error(connection)) return;
        cairo_rectangle(windowContext, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        cairo_fill(windowContext);
        cairo_surface_flush(windowSurface);
        xcb_flush(connection);
    }

private:
    void dropWaitingEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) free(event);
    }

    // The list is emptied before the deletes, so `closedWindows` never holds a pointer to a
    // deleted window.
    void releaseClosedWindows() {
        std::vector<X11Window*> gone;
        gone.swap(closedWindows);
        for (X11Window* w : gone) delete w;
    }

    void dispatch(xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == 0) return;  // an error of one of our requests: read and dropped here, nowhere else
        // Belongs to no window and so is handled before the routing. Only keyboard and modifier
        // changes matter; a remapped pointer button does not touch the layout.
        if (type == XCB_MAPPING_NOTIFY) {
            auto* e = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            if (e->request == XCB_MAPPING_KEYBOARD || e->request == XCB_MAPPING_MODIFIER) x.keyboard.mappingChanged();
            return;
        }
        const xcb_window_t target = eventWindow(event);
        // An event for another window goes to the open window with that id. If none matches, as
        // with the last events of one already closed, it is dropped.
        if (target && target != window) {
            for (X11Window* w : windows) {
                if (w->getId() == target) {
                    w->handle(event);
                    // Leaves at once, because handle() may have closed the window and changed the
                    // vector this loop walks.
                    return;
                }
            }
            return;
        }
        if (handleInput(event)) return;
        switch (type) {
            case XCB_FOCUS_OUT: {
                auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
                // Another window took the keyboard; a grab (our own menu list's) is no loss.
                if (keyboardTaken && e->mode == XCB_NOTIFY_MODE_NORMAL && e->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
                    // Cleared before the callback, so a setKeyboardFocus(false) made from there
                    // returns without touching the new holder's focus.
                    keyboardTaken = false;
                    callback->platformOnKeyboardFocusLost();
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                // Lets the destructor and later requests know that the window id is no longer
                // usable.
                if (e->window == window) windowAlive = false;
                break;
            }
            default:
                break;
        }
    }

    // The same connection as the next field, wrapped with its keyboard; this one is deleted, the
    // other disconnected.
    X11Connection* owned;
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_window_t parent;
    cairo_surface_t* windowSurface;
    cairo_t* windowContext;
    bool windowAlive = true;
    bool keyboardTaken = false;
    // XCB_NONE when nobody had the focus or this window itself did; the host's window then gets it
    // back.
    xcb_window_t previousFocus = XCB_NONE;
    std::vector<X11Window*> windows;
    std::vector<X11Window*> closedWindows;  // released once no event of theirs runs
};

// Safe to call repeatedly: the flag is set before the teardown, and later calls return. The frame
// takes over the object at the end and deletes it later.
void X11Window::close() {
    if (closed) return;
    closed = true;
    destroyWindow();
    frameOwner->windowClosed(this);
}

IPlatformWindow* X11Frame::createWindow(IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type) {
    // Null tells the caller that no window was made; nothing is left to clean up.
    if (!owner || !windowAlive || xcb_connection_has_error(connection)) return nullptr;
    // X positions are signed 16-bit numbers, and sizes are held to the same limit here so the
    // casts below cannot wrap.
    if (rect.getWidth() < 1 || rect.getHeight() < 1 || rect.getWidth() > 32767 || rect.getHeight() > 32767)
        return nullptr;

    // Where the frame is on its screen, and the screen's size.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return nullptr;
    const xcb_window_t root = geometry->root;
    free(geometry);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (!origin) return nullptr;
    const CPoint screenOrigin(origin->dst_x, origin->dst_y);
    free(origin);
    // The new window is a child of the root, so it takes the root's visual and depth, not those of
    // the host's window, which may differ.
    xcb_screen_t* screen = screenOfRoot(xcb_get_setup(connection), root);
    xcb_visualtype_t* visual = screen ? findVisual(xcb_get_setup(connection), screen->root_visual) : nullptr;
    if (!visual) return nullptr;

    CRect onScreen = rect;
    onScreen.offset(screenOrigin.x, screenOrigin.y);
    // The corner is rounded and the size rounded up, so nothing is cut off: left 10.4 with width
    // 99.5 becomes 10 to 110.
    onScreen = CRect(std::round(onScreen.left), std::round(onScreen.top), std::round(onScreen.left) + std::ceil(rect.getWidth()),
                     std::round(onScreen.top) + std::ceil(rect.getHeight()));
    // Right and bottom come first, left and top last, so a window larger than the screen keeps its
    // top-left corner in view. On a screen 1920 wide, a window of 2000 at 0 moves to -80 and then
    // back to 0.
    if (onScreen.right > screen->width_in_pixels) onScreen.offset(screen->width_in_pixels - onScreen.right, 0);
    if (onScreen.bottom > screen->height_in_pixels) onScreen.offset(0, screen->height_in_pixels - onScreen.bottom);
    if (onScreen.left < 0) onScreen.offset(-onScreen.left, 0);
    if (onScreen.top < 0) onScreen.offset(0, -onScreen.top);

    const bool popup = type == PlatformWindowType::kPopup;
    const xcb_window_t id = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS |
                            XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The values must stand in the order of their mask bits. The 1 for a pop-up is
    // override-redirect: the window manager neither frames nor moves it, and it is mapped without
    // delay.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, popup ? 1u : 0u, events};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, screen->root_depth, id, root, static_cast<int16_t>(onScreen.left), static_cast<int16_t>(onScreen.top),
        static_cast<uint16_t>(onScreen.getWidth()), static_cast<uint16_t>(onScreen.getHeight()), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Waits for the server's verdict, so a refused window is caught here and not as a stray error
    // in the event queue.
    if (xcb_generic_error_t* failed = xcb_request_check(connection, created)) {
        free(failed);
        return nullptr;
    }
    xcb_atom_t deleteAtom = XCB_ATOM_NONE;
    if (!popup) {
        // Over the host's window, closable by the window manager.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &parent);
        const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
        deleteAtom = internAtom(connection, "WM_DELETE_WINDOW");
        if (protocols && deleteAtom)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32, 1, &deleteAtom);
        const xcb_atom_t windowType = internAtom(connection, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t dialog = internAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
        if (windowType && dialog)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, windowType, XCB_ATOM_ATOM, 32, 1, &dialog);
    }
    // Requests run in order, so a pop-up is already mapped when the grabs below ask for it; X
    // refuses to grab for a window that is not viewable.
    xcb_map_window(connection, id);
    cairo_surface_t* surface = cairo_xcb_surface_create(connection, id, visual, static_cast<int>(onScreen.getWidth()),
                                                        static_cast<int>(onScreen.getHeight()));
    CRect inFrame = onScreen;
    // Back to frame coordinates, with the screen correction kept: frame at 1800, rect from 50 to
    // 150, screen 1920 wide gives 1850 to 1950, moved to 1820, so 20 in the frame.
    inFrame.offset(-screenOrigin.x, -screenOrigin.y);
    auto* w = new X11Window(this, x, owner, id, surface, inFrame, type);
    w->deleteAtom = deleteAtom;
    windows.push_back(w);
    if (popup) {
        // The grab sends the release of the button that opened the list to the list, so the frame
        // must stop waiting for it.
        pointer.cancelHeldButtons();
        // The pointer and keyboard go to the list, wherever the pointer is: a press outside
        // reaches it too, with coordinates outside its rectangle.
        const uint16_t pointerEvents =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        // Whether the grab succeeded is not looked at; discarding the reply keeps xcb from storing
        // an answer nobody collects.
        xcb_discard_reply(connection, xcb_grab_pointer(connection, 0, id, pointerEvents, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
                                          .sequence);
        xcb_discard_reply(connection, xcb_grab_keyboard(connection, 0, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC)
                                          .sequence);
    }
    xcb_flush(connection);
    // The frame keeps ownership; the caller ends the window with close() and does not delete it.
    return w;
}

}  // namespace

IPlatformFrame* createX11PlatformFrame(IPlatformFrameCallback* frame, const CRect& rect, void* parent) {
    const int width = static_cast<int>(rect.getWidth());
    const int height = static_cast<int>(rect.getHeight());
    // The host passes its window's X id in the pointer's value; nothing is read through it.
    const auto parentWindow = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent));
    if (!parentWindow || width < 1 || height < 1) return nullptr;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect() returns an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(connection);
        return nullptr;
    }
    // The parent's visual and depth, so the child matches whatever window the host made.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, parentWindow), &error);
    // No attributes means the id names no window on this display; `visual` stays null and the
    // frame is not made.
    xcb_visualtype_t* visual = attributes ? findVisual(xcb_get_setup(connection), attributes->visual) : nullptr;
    free(attributes);
    free(error);
    if (!visual) {
        xcb_disconnect(connection);
        return nullptr;
    }

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS |
                            XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                            XCB_EVENT_MASK_FOCUS_CHANGE;
    // In the order of the mask bits. Without a background the server does not clear exposed areas
    // first, which avoids a flash before the back buffer is copied.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, events};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, window, parentWindow, static_cast<int16_t>(rect.left),
        static_cast<int16_t>(rect.top), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    // As the window is checked before anything is built on it, a failure needs no more than
    // closing the connection.
    if (xcb_generic_error_t* failed = xcb_request_check(connection, created)) {
        free(failed);
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_map_window(connection, window);
    // The visual is the parent's, which the window copied, so cairo writes pixels in the format
    // the window has.
    cairo_surface_t* surface = cairo_xcb_surface_create(connection, window, visual, width, height);
    xcb_flush(connection);
    // From here the frame owns the connection, its wrapper, the window and the surface, and
    // releases them all in its destructor.
    return new X11Frame(frame, width, height, new X11Connection(connection), window, parentWindow, surface);
}
