/*
 * Opens a plug-in's editor in a plain X11 window, plays scripted mouse gestures into it and can
 * save a picture of the result. The script is parsed before any window exists, then Session::run()
 * creates the window, passes its id to the plug-in, performs the gestures, idles, takes the
 * screenshot and closes everything. idle() is the heartbeat shared by these stages: it lets the
 * editor work, reads the host's own events and can push a block of audio. Failures and X errors
 * end up in the integer that runEditor() returns.
 */
#include "tools/host/EditorSession.h"

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "tools/host/Audio.h"

// Xlib last: its macros clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zylhost {

namespace {

// A global because Xlib error handlers get no user pointer. Nothing resets it, so a second session
// in the same process would start with the first one's count.
int hostErrors = 0;

// The host's own X error handler: a plug-in's error that reached it would be counted here.
int onXError(Display* display, XErrorEvent* error) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "zyl-host: X error reached the host: %s (request %d)\n", text, error->request_code);
    ++hostErrors;
    // Xlib ignores this value. Returning at all is what matters: the default handler would end the
    // process, while here the session goes on and run() reports the count as exit code 3.
    return 0;
}

// One step of the script. count belongs to "idle"; the other verbs use the position, button and
// modifiers.
struct Gesture {
    std::string verb;
    int x = 0, y = 0, button = 1, count = 1;
    unsigned int modifiers = 0;
};

// Steps are separated by semicolons, each a verb, then x and y, then modifiers and a button number
// in any order. "click 40 60 shift 3; idle 5" becomes a click with button 3 and ShiftMask at
// 40,60, followed by five idles. On false, out may already hold the steps before the bad one.
bool parseGestures(const std::string& script, std::vector<Gesture>& out) {
    std::stringstream all(script);
    std::string one;
    while (std::getline(all, one, ';')) {
        std::stringstream words(one);
        Gesture g;
        // Empty pieces are skipped, so a trailing semicolon does no harm.
        if (!(words >> g.verb)) continue;
        if (g.verb == "idle") {
            // A failed number conversion stores 0 in count, so the default has to be put back.
            if (!(words >> g.count)) g.count = 1;
            out.push_back(g);
            continue;
        }
        if (!(words >> g.x >> g.y)) return false;
        std::string word;
        while (words >> word) {
            if (word == "shift") g.modifiers |= ShiftMask;
            else if (word == "ctrl") g.modifiers |= ControlMask;
            else if (word == "alt") g.modifiers |= Mod1Mask;
            else if (word.find_first_not_of("0123456789") == std::string::npos) g.button = std::stoi(word);
            else return false;
        }
        if (g.verb != "press" && g.verb != "release" && g.verb != "move" && g.verb != "click" &&
            g.verb != "double" && g.verb != "wheel")
            return false;
        if (g.button < 1 || g.button > 7) return false;
        out.push_back(g);
    }
    return true;
}

// Holds plugin and options by reference, so both must outlive the session.
class Session {
public:
    Session(PluginInstance& plugin, const EditorOptions& options, double rate, int block)
        : plugin(plugin), options(options), block(block) {
        // Without audio the buffer stays empty, and idle() checks for that before it calls
        // processBlock().
        if (options.audio) demo = makeDemoSignal(rate, 4.0);
    }

    // Returns 0 on success, 1 if the display, editor or screenshot fails, 2 for an unreadable
    // script and 3 if an X error was counted.
    int run() {
        display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "zyl-host: no X display (is DISPLAY set?)\n");
            return 1;
        }
        XSetErrorHandler(onXError);
        std::vector<Gesture> gestures;
        if (!parseGestures(options.gestures, gestures)) {
            std::fprintf(stderr, "zyl-host: cannot read the gestures \"%s\"\n", options.gestures.c_str());
            return 2;
        }
        int width = 640, height = 480;
        windowSize(width, height);  // hosts ask before the window opens...
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        const std::string title = "zyl-host: " + plugin.effectName();
        XStoreName(display, window, title.c_str());
        // With this protocol set, the window manager's close button sends a ClientMessage, which
        // idle() looks for, instead of cutting the connection.
        deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteMessage, 1);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        // The server must have created the window before its id is handed over, since a plug-in
        // with its own X connection could not use it otherwise.
        XSync(display, False);

        // The window id itself travels in the pointer argument; it is not the address of a
        // variable.
        if (!plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window)))) {
            std::fprintf(stderr, "zyl-host: the editor did not open\n");
            XDestroyWindow(display, window);
            XCloseDisplay(display);
            return 1;
        }
        int openedWidth = width, openedHeight = height;
        windowSize(openedWidth, openedHeight);  // ...and after
        if (openedWidth != width || openedHeight != height) XResizeWindow(display, window, openedWidth, openedHeight);
        width = openedWidth;
        height = openedHeight;

        // Gives the editor a few rounds to set itself up and draw before the first gesture
        // arrives.
        for (int i = 0; i < 3; ++i) idle();
        for (const Gesture& g : gestures) perform(g);
        // A negative idles keeps the editor open until the user closes the window; zero or more is
        // a fixed number of rounds.
        if (options.idles >= 0) {
            for (int i = 0; i < options.idles && !closedByUser; ++i) idle();
        } else {
            while (!closedByUser) idle();
        }
        int result = 0;
        if (!options.screenshot.empty() && !closedByUser && !screenshot(width, height)) result = 1;

        if (options.destroyFirst) {
            // A host that takes its window down first and then closes the editor twice.
            XDestroyWindow(display, window);
            // Ensures that the window is really gone at the server before the plug-in is called
            // again.
            XSync(display, False);
            plugin.dispatch(effEditIdle);
            plugin.dispatch(effEditClose);
            plugin.dispatch(effEditClose);
        } else {
            plugin.dispatch(effEditClose);
            // If the user asked to close, the window is left to XCloseDisplay, which makes the
            // server destroy it.
            if (!closedByUser) XDestroyWindow(display, window);
        }
        // Waits until the server has handled all requests, so late errors reach onXError before
        // hostErrors is tested.
        XSync(display, False);
        XCloseDisplay(display);
        if (hostErrors) return 3;
        return result;
    }

private:
    // Leaves width and height alone if the plug-in gives no rectangle or an empty one, so callers
    // pass in their fallback. A rectangle with left 10 and right 810 gives a width of 800.
    void windowSize(int& width, int& height) {
        ERect* r = nullptr;
        if (plugin.dispatch(effEditGetRect, 0, 0, &r) && r && r->right > r->left && r->bottom > r->top) {
            width = r->right - r->left;
            height = r->bottom - r->top;
        }
    }

    void idle() {
        plugin.dispatch(effEditIdle);
        // XNextEvent blocks on an empty queue, so it is called just while events are pending.
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteMessage) closedByUser = true;
        }
        // One block per round, so audio is paced by idling and not by the sample rate.
        if (options.audio && !demo.left.empty()) processBlock();
        usleep(15000);
    }

    // Loops the demo signal: with 176400 frames, position 176400 reads frame 0 again. The output
    // is dropped; the call is there to keep the plug-in processing while its editor is open. An
    // empty demo would divide by zero here.
    void processBlock() {
        std::vector<float> inL(static_cast<size_t>(block)), inR(inL.size()), outL(inL.size()), outR(inL.size());
        for (int i = 0; i < block; ++i) {
            inL[static_cast<size_t>(i)] = demo.left[position % demo.frames()];
            inR[static_cast<size_t>(i)] = demo.right[position % demo.frames()];
            ++position;
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        plugin.process(in, out, block);
    }

    // Returns the lowest child in stacking order, or 0 if there is none. It is asked for before
    // each event, so an editor that replaces its window is still found. The list belongs to the
    // caller and needs XFree.
    Window child() {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, window, &root, &up, &children, &count);
        const Window w = count ? children[0] : 0;
        if (children) XFree(children);
        return w;
    }

    // Builds button and motion events alike through xbutton, because XButtonEvent and XMotionEvent
    // share their fields up to state. After that a button event has its number where a motion
    // event has is_hint, so these are set separately.
    void send(int type, const Gesture& g, int button) {
        const Window target = child();
        if (!target) return;
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = target;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.time = clock;
        e.xbutton.x = e.xbutton.x_root = g.x;
        e.xbutton.y = e.xbutton.y_root = g.y;
        e.xbutton.same_screen = True;
        e.xbutton.state = g.modifiers | held;
        long mask = PointerMotionMask;
        if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton.button = static_cast<unsigned int>(button);
            mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
        } else {
            e.xmotion.is_hint = NotifyNormal;
        }
        // The mask selects the receivers: clients that chose this event type on the target get it,
        // and False stops it from passing on to parent windows.
        XSendEvent(display, target, False, mask, &e);
        XSync(display, False);
    }

    // X has state bits for buttons 1 to 5 only; 6 and 7 give 0. Button 3 shifts Button1Mask by
    // two, 256 to 1024, which is Button3Mask.
    static unsigned int buttonMask(int button) {
        return button >= 1 && button <= 5 ? static_cast<unsigned int>(Button1Mask << (button - 1)) : 0;
    }

    // A drag is written as press, move, release: the press leaves its bit in held, so the moves
    // that follow report the button as down. "wheel" takes the same path as "click", so the script
    // must name the wheel button, such as 4 or 5, or button 1 is sent.
    void perform(const Gesture& g) {
        if (g.verb == "idle") {
            for (int i = 0; i < g.count; ++i) idle();
            return;
        }
        if (g.verb == "move") {
            send(MotionNotify, g, 0);
        } else if (g.verb == "press" || g.verb == "click" || g.verb == "wheel" || g.verb == "double") {
            for (int n = 0; n < (g.verb == "double" ? 2 : 1); ++n) {
                clock += n ? 150 : 1000;  // presses a second apart unless a double click
                send(ButtonPress, g, g.button);
                // Set after the press is sent, because the state of an X press event describes the
                // buttons just before it.
                held |= buttonMask(g.button);
                if (g.verb != "press") {
                    held &= ~buttonMask(g.button);
                    send(ButtonRelease, g, g.button);
                }
            }
        } else if (g.verb == "release") {
            held &= ~buttonMask(g.button);
            send(ButtonRelease, g, g.button);
        }
        // Lets the editor react to this gesture before the next one is sent.
        idle();
    }

    // Reads the host window, which includes the visible parts of the editor's child window. It has
    // to run before the editor closes.
    bool screenshot(int width, int height) {
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) {
            std::fprintf(stderr, "zyl-host: cannot read the window's pixels\n");
            return false;
        }
        cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        // Scales one colour channel of any mask to 0..255. For a 5-bit red mask of 0xf800 the
        // shift is 11 and max is 31, so 31 becomes 255 and 16 becomes 131. An empty mask returns
        // early, as the search for its lowest set bit would not end.
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (!mask) return 0u;
            int shift = 0;
            while (!((mask >> shift) & 1)) ++shift;
            const unsigned long value = (pixel & mask) >> shift, max = mask >> shift;
            return static_cast<unsigned>(value * 255 / max);
        };
        for (int y = 0; y < height; ++y) {
            // Rows are stride bytes apart, which may be more than width * 4, so the offset is
            // taken on the byte pointer before the cast.
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                row[x] = (channel(p, image->red_mask) << 16) | (channel(p, image->green_mask) << 8) |
                         channel(p, image->blue_mask);
            }
        }
        XDestroyImage(image);
        // Cairo must be told that the pixels were changed behind its back before it uses the
        // surface again.
        cairo_surface_mark_dirty(png);
        const bool written = cairo_surface_write_to_png(png, options.screenshot.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(png);
        if (!written) std::fprintf(stderr, "zyl-host: cannot write %s\n", options.screenshot.c_str());
        else std::printf("screenshot %s: %d x %d\n", options.screenshot.c_str(), width, height);
        return written;
    }

    PluginInstance& plugin;
    const EditorOptions& options;
    int block;
    StereoBuffer demo;
    size_t position = 0;
    Display* display = nullptr;
    Window window = 0;
    Atom deleteMessage = 0;
    bool closedByUser = false;
    // Made-up event time in milliseconds, independent of real time, so a double click counts as
    // fast however long the idles take. From 1000, its presses carry 2000 and 2150.
    unsigned long clock = 1000;
    // State bits of the buttons now down, added to the state of each event sent.
    unsigned int held = 0;
};

}  // namespace

int runEditor(PluginInstance& plugin, const EditorOptions& options, double sampleRate, int blockSize) {
    Session session(plugin, options, sampleRate, blockSize);
    return session.run();
}

}  // namespace zylhost
