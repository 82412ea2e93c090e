/*
 * Puts a plug-in editor into a child window of the host's window and turns X events into calls on
 * the frame. The factory at the end opens a connection, finds the parent's visual, creates the
 * window and hands everything to the frame object, which owns it from then on. Input runs from
 * pumpEvents through handle to the pointer helper or the key callbacks. Output runs the other way:
 * present copies a rectangle of the back buffer to the window. A flag for whether the window still
 * exists guards drawing and teardown.
 */
#include "platform/gui/x11/X11Frame.h"

#include <cairo-xcb.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

#include "platform/gui/PointerInput.h"

namespace {

// X reports the modifiers as they were just before the event, so pressing Shift itself does not
// yet carry the Shift bit. Other bits, such as Caps Lock or held buttons, are dropped.
long modifierBits(uint16_t state) {
    long bits = 0;
    if (state & XCB_MOD_MASK_SHIFT) bits |= kShift;
    if (state & XCB_MOD_MASK_CONTROL) bits |= kControl;
    if (state & XCB_MOD_MASK_1) bits |= kAlt;
    return bits;
}

// Walks each screen, each depth of it and each visual of that depth until the id matches. The
// result points into the connection's setup data, so it must not be freed and is valid only until
// the connection is closed.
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

// Key symbols of the keys the kit's views understand.
bool translateKey(uint32_t sym, VstKeyCode& key) {
    // Named keys set only the virtual code, while space sets both the code and the character. The
    // caller must pass a fresh key, since the other fields are left as they are.
    switch (sym) {
        case 0xff08: key.virt = VKEY_BACK; return true;
        case 0xff09: key.virt = VKEY_TAB; return true;
        case 0xff0d: key.virt = VKEY_RETURN; return true;
        case 0xff1b: key.virt = VKEY_ESCAPE; return true;
        case 0xff50: key.virt = VKEY_HOME; return true;
        case 0xff51: key.virt = VKEY_LEFT; return true;
        case 0xff52: key.virt = VKEY_UP; return true;
        case 0xff53: key.virt = VKEY_RIGHT; return true;
        case 0xff54: key.virt = VKEY_DOWN; return true;
        case 0xff57: key.virt = VKEY_END; return true;
        case 0xff8d: key.virt = VKEY_ENTER; return true;
        case 0xffff: key.virt = VKEY_DELETE; return true;
        case 0x20: key.virt = VKEY_SPACE; key.character = ' '; return true;
        default: break;
    }
    // Space was handled above, so the range starts after it. For example 0x61 becomes character
    // 97, 'a'. Symbols above 0xff without a case are refused.
    if (sym > 0x20 && sym <= 0xff) {  // Latin-1 symbols are their characters
        key.character = static_cast<int32_t>(sym);
        return true;
    }
    return false;
}

// Owns the connection, window, cairo surface and context it is given, and releases them in its
// destructor.
class X11Frame : public BufferedPlatformFrame {
public:
    X11Frame(IPlatformFrameCallback* frame, int width, int height, xcb_connection_t* connection,
             xcb_window_t window, cairo_surface_t* windowSurface)
        : BufferedPlatformFrame(frame, width, height), connection(connection), window(window),
          windowSurface(windowSurface), windowContext(cairo_create(windowSurface)), pointer(frame) {
        // SOURCE replaces the window's pixels instead of blending over them, so alpha in the back
        // buffer cannot let an older picture show through.
        cairo_set_operator(windowContext, CAIRO_OPERATOR_SOURCE);
        // With the source at 0, 0, window and back buffer coordinates are the same, and a dirty
        // rectangle needs no conversion.
        cairo_set_source_surface(windowContext, backBuffer, 0, 0);
    }

    ~X11Frame() override {
        cairo_destroy(windowContext);
        // The surface only lends its device, so an own reference is taken before the surface goes;
        // otherwise the pointer could dangle by the time the device is finished.
        cairo_device_t* device = cairo_surface_get_device(windowSurface);
        if (device) cairo_device_reference(device);
        cairo_surface_finish(windowSurface);
        cairo_surface_destroy(windowSurface);
        if (device) {
            // cairo keeps one device per connection; it must let go before the connection does.
            cairo_device_finish(device);
            cairo_device_destroy(device);
        }
        // When the host has already destroyed the window, its id is no longer valid and must not
        // be used again.
        if (windowAlive) xcb_destroy_window(connection, window);
        xcb_flush(connection);
        dropWaitingEvents();
        xcb_disconnect(connection);
        // The reply is a separate heap block that does not depend on the connection, and freeing
        // null is harmless when no key was ever looked up.
        free(keySymbols);
    }

    void pumpEvents() override {
        // A broken connection does not recover. Clearing the flag stops drawing and keeps the
        // destructor from asking for the window to be destroyed.
        if (xcb_connection_has_error(connection)) {
            windowAlive = false;
            return;
        }
        // Polling does not block: it returns null once the queue is empty. Each event is a heap
        // block that the caller must free.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            handle(event);
            free(event);
        }
    }

protected:
    void present(const CRect& rect) override {
        if (!windowAlive || xcb_connection_has_error(connection)) return;
        cairo_rectangle(windowContext, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        // Filling also clears the path, so rectangles of earlier calls do not pile up.
        cairo_fill(windowContext);
        // The order matters: cairo first hands its pending drawing to the connection, then xcb
        // sends the buffered requests to the server.
        cairo_surface_flush(windowSurface);
        xcb_flush(connection);
    }

private:
    void dropWaitingEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) free(event);
    }

    void handle(xcb_generic_event_t* event) {
        // The top bit marks events sent by another client, so it is masked off: an expose event,
        // 12, can also arrive as 140.
        switch (event->response_type & 0x7f) {
            case 0:  // an error of one of our requests: read and dropped here, nowhere else
                break;
            case XCB_EXPOSE: {
                auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
                // X gives a corner and a size, while CRect takes edges: x 10 with width 20 becomes
                // left 10, right 30.
                invalidRect(CRect(e->x, e->y, e->x + e->width, e->y + e->height));
                break;
            }
            case XCB_BUTTON_PRESS: {
                auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
                // The button number is passed on as X counts it, so wheel steps arrive here as
                // presses of buttons 4 to 7. The time is the server's, in milliseconds.
                pointer.press(CPoint(e->event_x, e->event_y), e->detail, modifierBits(e->state), e->time);
                break;
            }
            case XCB_BUTTON_RELEASE: {
                auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
                pointer.release(CPoint(e->event_x, e->event_y), e->detail, modifierBits(e->state));
                break;
            }
            case XCB_MOTION_NOTIFY: {
                auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                pointer.motion(CPoint(e->event_x, e->event_y), modifierBits(e->state));
                break;
            }
            case XCB_LEAVE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
                pointer.leave(CPoint(e->event_x, e->event_y), modifierBits(e->state));
                break;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                // Press and release events share one layout, so one cast serves both, and the
                // masked type then picks the callback.
                auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
                VstKeyCode key;
                if (!lookUpKey(e->detail, e->state, key)) break;
                if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                    frame->platformOnKeyDown(key);
                } else {
                    frame->platformOnKeyUp(key);
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                // Comes when the host destroys its window and ours goes with it; from here on
                // present does nothing.
                if (e->window == window) windowAlive = false;
                break;
            }
            default:
                break;
        }
    }

    // Finds the key symbol for a key code and fills in the key with its modifiers. Returns false
    // when the mapping is unavailable, the code is out of range or the symbol is not one
    // translateKey knows.
    bool lookUpKey(xcb_keycode_t code, uint16_t state, VstKeyCode& key) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        // The first key fetches the whole mapping, waiting for the server's reply, and later keys
        // reuse it. After a failure the pointer stays null, so the next key tries again.
        if (!keySymbols) {
            const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
            keySymbols = xcb_get_keyboard_mapping_reply(
                connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
            if (!keySymbols) return false;
        }
        const int perCode = keySymbols->keysyms_per_keycode;
        const int length = xcb_get_keyboard_mapping_keysyms_length(keySymbols);
        // The table holds perCode symbols for each code, starting at the lowest code. With a
        // lowest code of 8 and 7 symbols per code, code 38 starts at (38 - 8) * 7 = 210, and its
        // shifted symbol is at 211.
        const int index = (code - setup->min_keycode) * perCode;
        if (code < setup->min_keycode || index + 1 >= length || perCode < 1) return false;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keySymbols);
        xcb_keysym_t sym = syms[index];
        // A zero entry means there is no shifted symbol; the plain one is kept, so Shift with such
        // a key still works.
        if ((state & XCB_MOD_MASK_SHIFT) && perCode > 1 && syms[index + 1]) sym = syms[index + 1];
        if (!translateKey(sym, key)) return false;
        if (state & XCB_MOD_MASK_SHIFT) key.modifier |= MODIFIER_SHIFT;
        if (state & XCB_MOD_MASK_CONTROL) key.modifier |= MODIFIER_CONTROL;
        if (state & XCB_MOD_MASK_1) key.modifier |= MODIFIER_ALTERNATE;
        return true;
    }

    xcb_connection_t* connection;
    xcb_window_t window;
    cairo_surface_t* windowSurface;
    cairo_t* windowContext;
    PointerInput pointer;
    // Cleared by a destroy event or a broken connection and never set again.
    bool windowAlive = true;
    xcb_get_keyboard_mapping_reply_t* keySymbols = nullptr;
};

}  // namespace

// Each failure path closes the connection before returning null; on success the new frame closes
// it.
IPlatformFrame* createX11PlatformFrame(IPlatformFrameCallback* frame, const CRect& rect, void* parent) {
    const int width = static_cast<int>(rect.getWidth());
    const int height = static_cast<int>(rect.getHeight());
    const auto parentWindow = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent));
    if (!parentWindow || width < 1 || height < 1) return nullptr;

    // The result is not null even on failure, so the error state has to be asked for, and a failed
    // connection still has to be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The parent's visual and depth, so the child matches whatever window the host made.
    xcb_generic_error_t* error = nullptr;
    // Waits for the reply. A parent that does not exist gives no attributes but an error, and both
    // are freed below.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, parentWindow), &error);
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
                            XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The values must follow the order of the mask bits: back pixmap, border pixel, event mask.
    // Without a background the server does not clear exposed areas before they are painted.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, events};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, window, parentWindow, static_cast<int16_t>(rect.left),
        static_cast<int16_t>(rect.top), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    // Waits for the server's verdict, so a refused window is found here and not later as an error
    // among the events.
    if (xcb_generic_error_t* failed = xcb_request_check(connection, created)) {
        free(failed);
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_map_window(connection, window);
    cairo_surface_t* surface = cairo_xcb_surface_create(connection, window, visual, width, height);
    xcb_flush(connection);
    return new X11Frame(frame, width, height, connection, window, surface);
}
