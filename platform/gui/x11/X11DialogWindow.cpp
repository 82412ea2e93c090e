/*
 * Shows a modal dialog on an X connection of its own. create() connects, makes the window and its
 * cairo surface, and must have succeeded before runModal(), which maps the window and turns X
 * events into the onKey, onPress, onRelease, onMotion and onCloseRequest calls until `finished` is
 * set. Setting `dirty` asks for a full repaint through draw() once the queued events are handled.
 * The text helpers share one font, and paragraphs are measured and drawn by the same line steps,
 * so that a measured height fits what is drawn.
 */
#include "platform/gui/x11/X11DialogWindow.h"

#include <cairo-xcb.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gui/ModalOwner.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/x11/X11Keyboard.h"

namespace {

// The longest sleep between two rounds of the modal loop, and so about how long the owner waits
// for service while the dialog is idle.
constexpr int kServiceMilliseconds = 20;
constexpr uint32_t kDoubleClickMilliseconds = 400;

// Creates the atom if the server doesn't know it yet. Each call waits for the server's reply;
// without one the answer is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Cairo needs the whole visual description, while the screen gives only the root visual's id, so
// each depth's list is searched for it.
xcb_visualtype_t* findVisual(xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == id) return visuals.data;
    }
    return nullptr;
}

// The kit's system font, a size up: dialogs are read at a distance the plug-in's
// strip is not.
const CFontDesc dialogFont{"DejaVu Sans", 13, kNormalFace};
const CFontRef kDialogFont = &dialogFont;

// A window title the window manager can show: valid UTF-8, bad bytes as U+FFFD.
std::string windowTitle(const std::string& bytes) {
    // The result is a new GLib string, copied before it is given back with g_free.
    gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string shown = valid ? valid : "";
    g_free(valid);
    return shown;
}

}  // namespace

std::string typedText(const VstKeyCode& key) {
    const auto c = static_cast<uint32_t>(key.character);
    // Shortcuts, control characters, delete, surrogates and values past Unicode's end type
    // nothing. A negative character becomes a huge unsigned value and is refused by the same range
    // test.
    if ((key.modifier & (MODIFIER_CONTROL | MODIFIER_ALTERNATE)) || c < 0x20 || c == 0x7f || c > 0x10ffff ||
        (c >= 0xd800 && c < 0xe000))
        return std::string();
    // Room enough for g_unichar_to_utf8, which writes up to 6 bytes and no terminator. Example:
    // 0xe9 gives the two bytes c3 a9.
    char text[8] = {};
    const gint n = g_unichar_to_utf8(c, text);
    return std::string(text, static_cast<size_t>(n));
}

// Owns the connection and everything made on it; the destructor also copes with a create() that
// stopped halfway.
struct X11DialogWindow::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t window = 0;
    cairo_surface_t* surface = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    X11Keyboard* keyboard = nullptr;
    uint32_t lastPressTime = 0;
    // Far outside the window, so the first press can't pass for the second half of a double click.
    int lastPressX = -100;
    int lastPressY = -100;
    // True between the server's map notice and the end of runModal(); nothing is painted before
    // that.
    bool mapped = false;

    ~Impl() {
        // Everything that uses the connection goes before the connection itself: keyboard,
        // surface, cairo device, window.
        delete keyboard;
        if (surface) {
            cairo_device_t* device = cairo_surface_get_device(surface);
            // Destroying the surface may drop the last reference to its device, so one is held to
            // finish the device afterwards. Cairo keeps a device per connection, and it must not
            // outlive this one.
            if (device) cairo_device_reference(device);
            cairo_surface_finish(surface);
            cairo_surface_destroy(surface);
            if (device) {
                cairo_device_finish(device);
                cairo_device_destroy(device);
            }
        }
        if (connection) {
            if (window) xcb_destroy_window(connection, window);
            xcb_flush(connection);
            xcb_disconnect(connection);
        }
    }
};

X11DialogWindow::X11DialogWindow() : impl(new Impl) {}

X11DialogWindow::~X11DialogWindow() { delete impl; }

bool X11DialogWindow::create(int w, int h, const std::string& title) {
    // One attempt per object: after a failed create() the connection is still set, so a second
    // call is refused too.
    if (impl->connection) return false;
    width = w;
    height = h;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // Kept before the error check, because xcb_connect returns an object even on failure and that
    // must be disconnected as well.
    impl->connection = c;
    if (xcb_connection_has_error(c)) return false;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen the display name selects.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return false;
    xcb_screen_t* screen = screens.data;
    impl->screen = screen;
    xcb_visualtype_t* visual = findVisual(screen, screen->root_visual);
    if (!visual) return false;

    // Centred on the pointer (which has just pressed the button that opened it), on screen.
    int x = (screen->width_in_pixels - w) / 2;
    int y = (screen->height_in_pixels - h) / 2;
    if (xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr)) {
        // Example: a dialog 400 wide with the pointer at 1900 on a 1920 screen starts at 1700 and
        // is pulled back to 1520 below. Without a reply the screen's centre stands.
        x = p->root_x - w / 2;
        y = p->root_y - h / 2;
        free(p);
    }
    // The lower bound is applied last, so a dialog larger than the screen starts at 0.
    x = std::max(0, std::min(x, screen->width_in_pixels - w));
    y = std::max(0, std::min(y, screen->height_in_pixels - h));

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                            XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // X reads these in the order of the mask bits, not of the flags as written: back pixel, border
    // pixel, events.
    const uint32_t values[] = {screen->white_pixel, 0, events};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    impl->window = window;

    const std::string shown = windowTitle(title);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(shown.size()), shown.data());
    // Window managers that follow EWMH take the title from this UTF-8 property in preference to
    // WM_NAME.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(shown.size()), shown.data());
    static const char wmClass[] = "zyl-dialog\0Zyl";
    // WM_CLASS is two strings, instance and class, each ended by a zero byte; sizeof counts both
    // zeros, 15 bytes in all.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    impl->protocols = atom(c, "WM_PROTOCOLS");
    impl->deleteWindow = atom(c, "WM_DELETE_WINDOW");
    // With this protocol announced, the close button sends a message, which runModal() compares
    // with these two atoms, instead of the window manager cutting the connection.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, impl->protocols, XCB_ATOM_ATOM, 32, 1, &impl->deleteWindow);
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    // Written directly, which works only while the window is unmapped; a mapped window has to ask
    // the window manager for a state change.
    const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &above);
    // Fixed size at the program's own position; input wanted.
    const uint32_t sizeHints[18] = {4 | 8 | 16 | 32, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                    static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(w),
                                    static_cast<uint32_t>(h), static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    // The values are flags, position, size, minimum and maximum size. Equal minimum and maximum
    // are what forbid resizing; the remaining fields stay zero.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        sizeHints);
    const uint32_t wmHints[9] = {1, 1};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);

    impl->surface = cairo_xcb_surface_create(c, window, visual, w, h);
    impl->keyboard = new X11Keyboard(c);
    xcb_flush(c);
    // Reports only a broken connection. Errors of the unchecked requests above arrive later as
    // events of type 0 in runModal().
    return !xcb_connection_has_error(c);
}

void X11DialogWindow::runModal(CFrame* owner) {
    xcb_connection_t* c = impl->connection;
    if (!c || !impl->window || xcb_connection_has_error(c)) return;
    ModalOwner ownerWindow(owner);

    // Read before mapping, since the dialog takes the focus once it is mapped; it is given back at
    // the end.
    xcb_window_t previousFocus = XCB_NONE;
    if (xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        previousFocus = f->focus;
        free(f);
    }
    xcb_map_window(c, impl->window);
    xcb_flush(c);

    // Reset on each run, so a dialog that has finished can be shown again.
    finished = false;
    dirty = true;
    while (!finished) {
        // Takes all the queued events before painting, so a burst of pointer motion costs one
        // repaint.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client and is masked off. A window
            // manager's close message, for instance, arrives as 161 and is handled as 33.
            switch (event->response_type & 0x7f) {
                case 0:  // an error of one of our requests (a focus window gone, ...): dropped
                    break;
                case XCB_MAP_NOTIFY:
                    impl->mapped = true;
                    // X refuses the focus to a window that isn't viewable, so this waits for the
                    // map notice.
                    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, impl->window, XCB_CURRENT_TIME);
                    dirty = true;
                    break;
                case XCB_EXPOSE:
                    dirty = true;
                    break;
                case XCB_KEY_PRESS: {
                    auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
                    VstKeyCode key;
                    if (impl->keyboard->translate(e->detail, e->state, true, key)) onKey(key);
                    break;
                }
                case XCB_BUTTON_PRESS: {
                    auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
                    bool doubleClick = false;
                    if (e->detail == 1) {
                        // Unsigned subtraction stays right when the server's clock wraps around.
                        doubleClick = e->time - impl->lastPressTime <= kDoubleClickMilliseconds &&
                                      std::abs(e->event_x - impl->lastPressX) <= 4 &&
                                      std::abs(e->event_y - impl->lastPressY) <= 4;
                        // Clearing the time keeps a third click from forming another pair: presses
                        // at 1000 and 1300 make a double click, and one at 1500 is then compared
                        // with 0 and counts as single.
                        impl->lastPressTime = doubleClick ? 0 : e->time;
                        impl->lastPressX = e->event_x;
                        impl->lastPressY = e->event_y;
                    }
                    // Other buttons, the wheel's included, come through here too, but only button
                    // 1 can be a double click.
                    onPress(e->event_x, e->event_y, e->detail, doubleClick);
                    break;
                }
                case XCB_BUTTON_RELEASE: {
                    auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
                    onRelease(e->event_x, e->event_y, e->detail);
                    break;
                }
                case XCB_MOTION_NOTIFY: {
                    auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                    onMotion(e->event_x, e->event_y);
                    break;
                }
                case XCB_CLIENT_MESSAGE: {
                    auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (e->type == impl->protocols && e->data.data32[0] == impl->deleteWindow) onCloseRequest();
                    break;
                }
                case XCB_MAPPING_NOTIFY:
                    impl->keyboard->mappingChanged();
                    break;
                default:
                    break;
            }
            // Each event is allocated by xcb; the cases leave with break, not return, so that this
            // is reached.
            free(event);
            // Events still queued after the handler that finished the dialog are not delivered.
            if (finished) break;
        }
        if (xcb_connection_has_error(c)) break;  // the display went away: as a cancel
        if (finished) break;
        if (dirty && impl->mapped) {
            // Cleared before draw(), so a request for another repaint made while drawing is kept
            // for the next round.
            dirty = false;
            cairo_t* cr = cairo_create(impl->surface);
            // The dialog is drawn into a group and copied over in one step, so no half-drawn state
            // shows; the SOURCE operator replaces the old pixels where the default would blend.
            cairo_push_group(cr);
            draw(cr);
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            // Two stages: cairo hands its drawing to the connection, then xcb sends it to the
            // server.
            cairo_surface_flush(impl->surface);
            xcb_flush(c);
        }
        ownerWindow.service();
        // Servicing the owner may have finished the dialog; checking here saves one more wait.
        if (finished) break;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        // The result isn't needed, as the loop looks for events either way. The timeout also
        // bounds the delay for an event xcb has already read from the socket, which poll can't
        // see.
        poll(&p, 1, kServiceMilliseconds);
    }

    // What reached the editor window while the dialog was open goes nowhere, also when it
    // came in the last round.
    ownerWindow.service();
    xcb_unmap_window(c, impl->window);
    // None and pointer root are not windows, so in those cases there is nothing to give the focus
    // back to.
    if (previousFocus != XCB_NONE && previousFocus != XCB_INPUT_FOCUS_POINTER_ROOT)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, previousFocus, XCB_CURRENT_TIME);
    xcb_flush(c);
    impl->mapped = false;
}

// `align` is negative for left, 0 for centre, positive for right. `ellipsize` is negative to cut
// the start, positive to cut the end, and 0 to let drawInRect() clip the text.
void X11DialogWindow::drawText(cairo_t* cr, const std::string& text, const CColor& color, double x, double y,
                               double w, double h, int align, int ellipsize, bool bold) {
    TextLayout layout(kDialogFont, 0, bold ? kBoldFace : kNormalFace);
    layout.setText(text.data(), text.size());
    if (ellipsize != 0) {
        // Pango shortens text only when a width is set, and counts it in its own units: 100 pixels
        // are 102400.
        pango_layout_set_width(layout.getPangoLayout(), static_cast<int>(w * PANGO_SCALE));
        pango_layout_set_ellipsize(layout.getPangoLayout(), ellipsize < 0 ? PANGO_ELLIPSIZE_START : PANGO_ELLIPSIZE_END);
    }
    layout.drawInRect(cr, CRect(x, y, x + w, y + h), align < 0 ? kLeftText : align > 0 ? kRightText : kCenterText,
                      color);
}

// Measures in the normal face without shortening, so it matches text drawn neither bold nor
// ellipsized.
double X11DialogWindow::caretX(const std::string& text, size_t index) {
    TextLayout layout(kDialogFont);
    layout.setText(text.data(), text.size());
    return layout.getCaretX(index);
}

namespace {
// The lines of a text, split at its newlines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        // The list is never empty: an empty text gives one empty line, and "a" with a final
        // newline gives "a" and an empty line.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}
}  // namespace

void X11DialogWindow::measureParagraph(const std::string& text, double maxWidth, double& w, double& h) {
    // The width becomes that of the widest line and the height the sum of all lines, both after
    // wrapping at `maxWidth`; 0 or less turns wrapping off.
    w = h = 0;
    for (const std::string& line : linesOf(text)) {
        TextLayout layout(kDialogFont);
        layout.setWrapWidth(maxWidth);
        layout.setText(line.data(), line.size());
        w = std::max(w, layout.getWidth());
        // An empty line still takes at least the font's line height.
        h += std::max(layout.getHeight(), layout.getLineHeight());
    }
}

void X11DialogWindow::drawParagraph(cairo_t* cr, const std::string& text, const CColor& color, double x, double y,
                                    double maxWidth) {
    for (const std::string& line : linesOf(text)) {
        TextLayout layout(kDialogFont);
        layout.setWrapWidth(maxWidth);
        layout.setText(line.data(), line.size());
        layout.draw(cr, x, y, color);
        // Has to advance exactly as measureParagraph() does, or the text would leave the space
        // measured for it.
        y += std::max(layout.getHeight(), layout.getLineHeight());
    }
}

void X11DialogWindow::drawButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label,
                                 bool pressed, bool focused) {
    // The half pixel puts a one-pixel outline on whole pixels: with x 10 and w 80 the path runs
    // from 10.5 to 89.5 and the stroke covers 10 to 90.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    if (pressed) {
        cairo_set_source_rgb(cr, 0.72, 0.76, 0.80);
    } else {
        cairo_set_source_rgb(cr, 0.90, 0.91, 0.93);
    }
    // Keeps the path, which the outline below strokes.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, focused ? 2.0 : 1.0);
    cairo_set_source_rgb(cr, focused ? 0.20 : 0.45, focused ? 0.40 : 0.47, focused ? 0.75 : 0.50);
    cairo_stroke(cr);
    // Inset by 4 pixels on both sides; a label too long for that is clipped, without an ellipsis.
    drawText(cr, label, MakeCColor(26, 26, 26), x + 4, y, w - 8, h, 0, 0);
}
