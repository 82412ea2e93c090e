/*
 * Drives a window through synthetic X input and watches its state by polling. The constructor
 * opens a private connection, and a null `display` afterwards marks the driver as unusable, which
 * the public calls check before talking to the server. `waitForWindow` has to succeed first,
 * because it sets `window`, the origin for click and wheel coordinates and the target of the size
 * and closing calls. Keys carry no target and go to whichever window has the focus.
 */
#include "XTestDriver.h"

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// A destroyed window makes the attribute call return 0, so it counts as not shown, just like an
// unmapped one.
bool isShown(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Xlib's default handler ends the process on a protocol error; returning from here lets the failed
// call report 0 instead.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XTestDriver::XTestDriver() : display(nullptr) {
    if (!std::getenv("DISPLAY")) return;
    Display* d = nullptr;
    // Up to five tries with 100 ms after each failure, so about half a second before giving up.
    for (int attempt = 0; attempt < 5 && !d; ++attempt) {
        d = XOpenDisplay(nullptr);
        if (!d) usleep(100000);
    }
    if (!d) return;
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
    display = d;
}

XTestDriver::~XTestDriver() {
    if (display) XCloseDisplay(dpy(display));
}

bool XTestDriver::waitForWindow(const std::string& title) {
    if (!display) return false;
    Display* d = dpy(display);
    XSetErrorHandler(ignoreErrors);  // a window may go between listing and asking about it
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        // Cleared on each pass so a window that has vanished is not kept; after a timeout it may
        // still hold a match that never got the focus.
        window = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !window; ++i) {
                char* name = nullptr;
                if (XFetchName(d, children[i], &name) && name) {
                    if (title == name && isShown(d, children[i])) window = children[i];
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (window) {
            Window focus;
            int revert;
            XGetInputFocus(d, &focus, &revert);
            if (focus == window) return true;
        }
        usleep(10000);
    }
    return false;
}

void XTestDriver::pause() {
    // Waits until the server has handled the requests; the sleep then gives the receiving program
    // time to react.
    XSync(dpy(display), False);
    usleep(15000);
}

void XTestDriver::key(const char* name) {
    if (!display) return;
    Display* d = dpy(display);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name));
    // An unknown name, or a symbol on no key of the current layout, gives code 0 and sends
    // nothing.
    if (!code) return;
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    pause();
}

void XTestDriver::type(const std::string& text) {
    for (char ch : text) {
        if (ch == ' ') {
            key("space");
        } else {
            // A letter or digit is its own key symbol name, unlike the space above.
            const char name[2] = {ch, 0};
            key(name);
        }
    }
}

void XTestDriver::moveTo(int x, int y) {
    Display* d = dpy(display);
    int rx = 0, ry = 0;
    Window child;
    // XTest moves the pointer in root coordinates: with the window at (100, 50), point (10, 20)
    // becomes (110, 70).
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, 0);
    pause();
}

void XTestDriver::click(int x, int y, int times) {
    if (!display) return;
    moveTo(x, y);
    Display* d = dpy(display);
    // No pause between rounds, so two clicks arrive close enough together to count as a double
    // click.
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(d, 1, True, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
    }
    pause();
}

unsigned long XTestDriver::createHostWindow(int x, int y, int width, int height) {
    if (!display) return 0;
    Display* d = dpy(display);
    XSetWindowAttributes a{};
    a.override_redirect = True;  // placed where asked, with or without a window manager
    a.background_pixel = 0;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &a);
    XMapWindow(d, w);
    // The window must exist on the server before its id is used over another connection.
    XSync(d, False);
    return w;
}

void XTestDriver::movePointer(int x, int y) {
    if (!display) return;
    XTestFakeMotionEvent(dpy(display), -1, x, y, 0);
    pause();
}

void XTestDriver::clickIn(unsigned long other, int x, int y) {
    if (!display) return;
    // `click` translates from `window`, so `other` stands in for it during the call and the dialog
    // is put back afterwards.
    const unsigned long dialog = window;
    window = other;
    click(x, y);
    window = dialog;
}

void XTestDriver::wheel(int x, int y, int steps) {
    if (!display) return;
    moveTo(x, y);
    Display* d = dpy(display);
    // X reports wheel steps as button clicks, 4 for up and 5 for down: -3 sends three clicks of
    // button 4.
    const unsigned int button = steps > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(steps); ++i) {
        XTestFakeButtonEvent(d, button, True, 0);
        XTestFakeButtonEvent(d, button, False, 0);
    }
    pause();
}

void XTestDriver::size(int& width, int& height) {
    width = height = 0;
    XWindowAttributes a;
    if (display && window && XGetWindowAttributes(dpy(display), window, &a)) {
        width = a.width;
        height = a.height;
    }
}

bool XTestDriver::waitUntilGone(double seconds) {
    // With nothing to wait for, the window counts as gone, which also keeps `closeIfOpen` from
    // using a null display.
    if (!display || !window) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!isShown(dpy(display), window)) return true;
        usleep(10000);
    }
    return false;
}

void XTestDriver::closeIfOpen() {
    // At most 20 rounds of half a second, about 10 s. Focus is set each time because Escape would
    // otherwise reach another window.
    for (int i = 0; i < 20 && !waitUntilGone(0.5); ++i) {
        Display* d = dpy(display);
        XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
        key("Escape");
    }
}
