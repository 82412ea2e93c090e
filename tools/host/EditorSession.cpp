/*
 * Opens a plug-in's editor in an X11 window, plays a script of gestures at it and reports the
 * outcome as an exit code. The script is parsed and its keys are given key codes before the window
 * exists; after that each gesture becomes a synthetic pointer event, a key press through the X
 * server or a direct call of the plug-in, followed by a turn of the host's idle loop. A second
 * thread with its own connection answers dialogs meanwhile, because a dialog can hold the main
 * thread inside a plug-in call. Teardown runs in a fixed order: the watcher first, then the
 * editor, the keyboard map and the connection.
 */
#include "tools/host/EditorSession.h"

#include <cairo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <set>
#include <thread>
#include <sstream>
#include <vector>

#include "platform/vst/VstKeyCode.h"
#include "tools/host/Audio.h"

// Xlib last: its macros clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zylhost {

namespace {

// Anything above 0 makes Session::run() return 3, even when the screenshot failed as well.
int hostErrors = 0;

// The host's own X error handler: a plug-in's error that reached it would be counted here.
int onXError(Display* display, XErrorEvent* error) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "zyl-host: X error reached the host: %s (request %d)\n", text, error->request_code);
    ++hostErrors;
    // Xlib ignores this value; what matters is that the handler returns, since Xlib's default one
    // ends the process.
    return 0;
}

// One parsed step of a script. The verb decides which fields count: the pointer verbs use x, y,
// button and modifiers, idle uses count, and the key verbs use text. The modifiers are X state
// bits such as ShiftMask, which editKey() translates for the plug-in.
struct Gesture {
    std::string verb;
    int x = 0, y = 0, button = 1, count = 1;
    unsigned int modifiers = 0;
    std::string text;  // type, edittype: the text; key, editkey: the key's name
};

// The virtual keys that editkey names, as hosts send them.
struct VirtualKeyName {
    const char* name;
    int code;
};
constexpr VirtualKeyName kVirtualKeys[] = {
    {"BackSpace", VKEY_BACK}, {"Tab", VKEY_TAB},       {"Return", VKEY_RETURN}, {"Escape", VKEY_ESCAPE},
    {"space", VKEY_SPACE},    {"End", VKEY_END},       {"Home", VKEY_HOME},     {"Left", VKEY_LEFT},
    {"Up", VKEY_UP},          {"Right", VKEY_RIGHT},   {"Down", VKEY_DOWN},     {"KP_Enter", VKEY_ENTER},
    {"Delete", VKEY_DELETE},
};

// The gestures, split at each ';' that is not written "\;".
std::vector<std::string> splitGestures(const std::string& script) {
    // Starting with one empty piece keeps back() valid from the first character on; an empty
    // script yields that one piece, which parseGestures() skips.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < script.size(); ++i) {
        // A backslash escapes only ';' and itself and is kept before anything else. For example,
        // "type a\;b;idle" splits into "type a;b" and "idle".
        if (script[i] == '\\' && i + 1 < script.size() && (script[i + 1] == ';' || script[i + 1] == '\\')) {
            out.back() += script[++i];
        } else if (script[i] == ';') {
            out.emplace_back();
        } else {
            out.back() += script[i];
        }
    }
    return out;
}

bool parseModifier(const std::string& word, unsigned int& modifiers) {
    if (word == "shift") modifiers |= ShiftMask;
    else if (word == "ctrl") modifiers |= ControlMask;
    else if (word == "alt") modifiers |= Mod1Mask;
    else return false;
    return true;
}

bool parseGestures(const std::string& script, std::vector<Gesture>& out) {
    for (const std::string& one : splitGestures(script)) {
        std::stringstream words(one);
        Gesture g;
        // A blank piece is skipped, so a ';' at the end of the script adds no gesture.
        if (!(words >> g.verb)) continue;
        if (g.verb == "idle") {
            // A word that is no number makes the stream store 0 in count, so the default has to be
            // put back.
            if (!(words >> g.count)) g.count = 1;
            out.push_back(g);
            continue;
        }
        if (g.verb == "type" || g.verb == "edittype") {
            // Everything after the verb and one blank.
            const size_t at = one.find(g.verb) + g.verb.size();
            // Taken from the raw piece, not from the stream, so that blanks survive: "type" with
            // two blanks before "a b" gives " a b". A bare "type" ends at the verb, where
            // substr(at + 1) would throw, hence the test.
            g.text = at < one.size() ? one.substr(at + 1) : std::string();
            out.push_back(g);
            continue;
        }
        if (g.verb == "key" || g.verb == "editkey") {
            if (!(words >> g.text)) return false;
            std::string word;
            while (words >> word)
                if (!parseModifier(word, g.modifiers)) return false;
            out.push_back(g);
            continue;
        }
        // What is left has to start with two coordinates; the verb itself is checked only after
        // the remaining words.
        if (!(words >> g.x >> g.y)) return false;
        std::string word;
        while (words >> word) {
            if (parseModifier(word, g.modifiers)) continue;
            // Modifiers and the button may come in either order, and a later number replaces an
            // earlier one: "click 10 20 3 shift" is button 3 with ShiftMask.
            if (word.find_first_not_of("0123456789") == std::string::npos) g.button = std::stoi(word);
            else return false;
        }
        if (g.verb != "press" && g.verb != "release" && g.verb != "move" && g.verb != "click" &&
            g.verb != "double" && g.verb != "wheel")
            return false;
        // X reports the scroll wheel as buttons 4 to 7, so they are allowed beside the real ones.
        if (g.button < 1 || g.button > 7) return false;
        out.push_back(g);
    }
    return true;
}

// The answers of --dialogs, one per dialog, split at each '|'.
std::vector<std::string> splitAnswers(const std::string& text) {
    // An empty text means no answers at all, while an empty piece before a '|' is an answer
    // without keys: "|key Return" leaves the first dialog without a key and sends Return to the
    // second. The split comes before the gestures are parsed, so typed text cannot contain a '|'.
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::stringstream all(text);
    std::string one;
    while (std::getline(all, one, '|')) out.push_back(one);
    return out;
}

// DialogWatcher::answer() acts on these two verbs alone and would pass over others silently, so
// run() uses this test to refuse such answers up front.
bool onlyKeys(const std::vector<Gesture>& gestures) {
    for (const Gesture& g : gestures)
        if (g.verb != "key" && g.verb != "type") return false;
    return true;
}

// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow and how many of its own bits
        // count. For 0xC3 0xA9, extra is 1, the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
        const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        uint32_t cp = extra ? c & (0x3f >> extra) : c;
        // A sequence cut off by the end of the text counts as malformed, which also keeps the loop
        // below within the string.
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (n & 0xc0) == 0x80;
            cp = (cp << 6) | (n & 0x3f);
        }
        if (!ok) {
            // Just one byte is used up, so the bytes after it are read afresh: 0xC3 followed by
            // 'a' gives 0xC3 and then 'a'.
            out.push_back(c);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<size_t>(extra) + 1;
        }
    }
    return out;
}

// The X key symbol of a character: Latin-1 ones are their own code, the rest Unicode.
KeySym keysymOf(uint32_t cp) {
    // For example, 'a' stays 0x61, while the euro sign, U+20AC, becomes 0x010020AC.
    if ((cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff)) return cp;
    return 0x01000000u | cp;
}

// The pixels of `window` as a PNG; false (and why, on standard error) when they cannot
// be read or written.
bool writeWindowPng(Display* display, Window window, int width, int height, const std::string& path) {
    // The server refuses a window that is not viewable, and the result is then null.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "zyl-host: cannot read the window's pixels\n");
        return false;
    }
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // Scales the bits under a mask to 0..255, whatever the depth of the display. With the mask
    // 0xf800 the shift is 11 and max is 31, so a value of 16 becomes 16 * 255 / 31 = 131. The test
    // for an empty mask also keeps the search for its lowest bit from running on without end.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long value = (pixel & mask) >> shift, max = mask >> shift;
        return static_cast<unsigned>(value * 255 / max);
    };
    for (int y = 0; y < height; ++y) {
        // Rows are found through cairo's stride, which may be wider than the pixels. An RGB24
        // pixel is one 32-bit word in the machine's byte order, so the channels are placed by
        // shifts.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x] = (channel(p, image->red_mask) << 16) | (channel(p, image->green_mask) << 8) |
                     channel(p, image->blue_mask);
        }
    }
    XDestroyImage(image);
    // The pixels were written behind cairo's back, and it has to be told so before it uses the
    // surface again.
    cairo_surface_mark_dirty(png);
    const bool written = cairo_surface_write_to_png(png, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(png);
    if (!written) std::fprintf(stderr, "zyl-host: cannot write %s\n", path.c_str());
    else std::printf("screenshot %s: %d x %d\n", path.c_str(), width, height);
    return written;
}

// One key pressed and released through the X server, with Shift where the layout
// puts the symbol on the shifted level, and the modifiers asked for.
void pressKey(Display* display, KeySym sym, unsigned int modifiers) {
    // Code 0 means that no key carries the symbol, and nothing is typed then;
    // Session::prepareKeys() has to have run first for symbols the layout lacks.
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (!code) return;
    // On a layout with 'a' and 'A' on one key, 'A' is found on level 1 and Shift is added. A
    // symbol that prepareKeys() placed sits on both levels, matches level 0 and needs none.
    if (XkbKeycodeToKeysym(display, code, 0, 0) != sym && XkbKeycodeToKeysym(display, code, 0, 1) == sym)
        modifiers |= ShiftMask;
    std::vector<KeyCode> held;
    const std::pair<unsigned int, KeySym> mods[] = {
        {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
    for (const auto& [mask, modSym] : mods)
        if (modifiers & mask) held.push_back(XKeysymToKeycode(display, modSym));
    // The modifiers have to be down before the key for its events to carry them, and they go up in
    // reverse order after it. XTest keys go to whichever window has the focus, so no target is
    // named here.
    for (KeyCode m : held) XTestFakeKeyEvent(display, m, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto m = held.rbegin(); m != held.rend(); ++m) XTestFakeKeyEvent(display, *m, False, CurrentTime);
    XSync(display, False);
}


// Answers the dialogs the plug-in opens while the host waits in its call (an alert, a file
// chooser): each top-level window that is mapped after the start, is not the host's and is
// not a pop-up is reported, photographed when asked, and given the keys of the next answer.
// It runs on a thread of its own with a connection of its own, and follows the root's
// map and destroy events in order: each dialog comes on a connection of its own, so the
// next one may well be given the window number of the last.
class DialogWatcher {
public:
    DialogWatcher(std::vector<std::vector<Gesture>> answers, std::string shotPrefix)
        : answers(std::move(answers)), shotPrefix(std::move(shotPrefix)) {}
    ~DialogWatcher() { stop(); }

    // Events are selected and synced before the thread starts, so a window mapped from then on is
    // not missed. From here until stop() has joined it, only the thread uses this connection.
    // Without a connection no thread starts and dialogs go unanswered.
    void start() {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
        thread = std::thread([this] { run(); });
    }
    // Runs both from Session::run() and from the destructor; the second call finds nothing to join
    // and a null display. The join has to come before the close, since the thread still uses the
    // connection until it ends.
    void stop() {
        if (thread.joinable()) {
            stopping.store(true);
            thread.join();
        }
        if (display) XCloseDisplay(display);
        display = nullptr;
    }

private:
    void run() {
        while (!stopping.load()) {
            // XNextEvent() would block until an event came and never look at the stop flag, so the
            // queue is polled every 10 ms instead.
            if (!XPending(display)) {
                usleep(10000);
                continue;
            }
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != MapNotify || e.xmap.override_redirect) continue;  // a pop-up list is no dialog
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display, e.xmap.window, &a)) continue;  // gone already
            answer(e.xmap.window, a.width, a.height);
        }
    }

    void answer(Window w, int width, int height) {
        // Counts from 1, in the report and in the picture's name; answers are indexed from 0, so
        // dialog 1 gets answers[0].
        ++dialogs;
        char* name = nullptr;
        XFetchName(display, w, &name);
        std::printf("dialog %d: \"%s\" %d x %d\n", dialogs, name ? name : "", width, height);
        std::fflush(stdout);
        if (name) XFree(name);
        // Keys reach it once it is mapped; its pixels once it has painted.
        if (!shotPrefix.empty()) {
            usleep(200000);
            writeWindowPng(display, w, width, height, shotPrefix + std::to_string(dialogs) + ".png");
        }
        const size_t k = static_cast<size_t>(dialogs - 1);
        if (k >= answers.size()) return;  // left for the user
        // The keys below go to the focused window, so the dialog needs the focus first. The sync
        // makes sure the server has handled the request before the first key.
        XSetInputFocus(display, w, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        for (const Gesture& g : answers[k]) {
            if (g.verb == "type") {
                for (uint32_t cp : codePoints(g.text)) pressKey(display, keysymOf(cp), 0);
            } else if (g.verb == "key") {
                pressKey(display, XStringToKeysym(g.text.c_str()), g.modifiers);
            }
            usleep(30000);
        }
    }

    std::vector<std::vector<Gesture>> answers;
    std::string shotPrefix;
    Display* display = nullptr;
    std::thread thread;
    // Set on the session's thread and read on the watcher's, hence atomic; the dialog counter
    // below is touched by the watcher's thread alone.
    std::atomic<bool> stopping{false};
    int dialogs = 0;
};

// One editor session from connecting to closing, meant for a single run(). The plug-in and the
// options are held by reference and have to outlive it.
class Session {
public:
    Session(PluginInstance& plugin, const EditorOptions& options, double rate, int block)
        : plugin(plugin), options(options), block(block) {
        // Without audio the demo stays empty, which idle() also checks before it plays a block.
        if (options.audio) demo = makeDemoSignal(rate, 4.0);
    }

    int run() {
        display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "zyl-host: no X display (is DISPLAY set?)\n");
            return 1;
        }
        // The handler applies to the whole process, not just to this connection, so it is in place
        // before the editor opens.
        XSetErrorHandler(onXError);
        std::vector<Gesture> gestures;
        if (!parseGestures(options.gestures, gestures)) {
            std::fprintf(stderr, "zyl-host: cannot read the gestures \"%s\"\n", options.gestures.c_str());
            return 2;
        }
        std::vector<std::vector<Gesture>> answers;
        for (const std::string& one : splitAnswers(options.dialogs)) {
            answers.emplace_back();
            // An answer is a gesture script of its own: "key Return|type a;key Return" gives the
            // first dialog one gesture and the second two.
            if (!parseGestures(one, answers.back()) || !onlyKeys(answers.back())) {
                std::fprintf(stderr, "zyl-host: cannot read the dialog answers \"%s\"\n", options.dialogs.c_str());
                return 2;
            }
        }
        // The keys of the answers are prepared here too: the watcher types over another
        // connection, but the keyboard map belongs to the server and is shared.
        std::vector<Gesture> allKeys = gestures;
        for (const auto& a : answers) allKeys.insert(allKeys.end(), a.begin(), a.end());
        if (!prepareKeys(allKeys)) {
            XCloseDisplay(display);
            return 2;
        }
        // This size stays when the plug-in reports no usable rectangle.
        int width = 640, height = 480;
        windowSize(width, height);  // hosts ask before the window opens...
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        const std::string title = "zyl-host: " + plugin.effectName();
        XStoreName(display, window, title.c_str());
        // With this protocol set, closing the window sends a message that idle() turns into
        // closedByUser; without it, a window manager would typically cut the connection.
        deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteMessage, 1);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        // The server has to know the window before its number is handed over, because the plug-in
        // may use it from a connection of its own.
        XSync(display, False);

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

        // Started before the first idle call, since any call into the plug-in from here on may
        // open a dialog and not return until it is answered.
        DialogWatcher watcher(answers, options.dialogScreenshot);
        watcher.start();
        // A few turns give the editor a chance to set up its window, which send() needs as its
        // target, before the first gesture.
        for (int i = 0; i < 3; ++i) idle();
        for (const Gesture& g : gestures) perform(g);
        // A negative count means staying open until the user closes the window; otherwise it is an
        // upper limit, cut short by the same flag.
        if (options.idles >= 0) {
            for (int i = 0; i < options.idles && !closedByUser; ++i) idle();
        } else {
            while (!closedByUser) idle();
        }
        int result = 0;
        // A failed screenshot only sets the result, so the teardown below still runs in full.
        if (!options.screenshot.empty() && !closedByUser && !screenshot(width, height)) result = 1;
        watcher.stop();

        if (options.destroyFirst) {
            // A host that takes its window down first and then closes the editor twice.
            XDestroyWindow(display, window);
            XSync(display, False);
            plugin.dispatch(effEditIdle);
            plugin.dispatch(effEditClose);
            plugin.dispatch(effEditClose);
        } else {
            plugin.dispatch(effEditClose);
            // A window the user closed is left to XCloseDisplay(), which takes down what the
            // connection still owns.
            if (!closedByUser) XDestroyWindow(display, window);
        }
        // Comes after the editor has closed, so that it keeps its keys to the end, and before the
        // connection goes, which the change needs.
        restoreKeys();
        XSync(display, False);
        XCloseDisplay(display);
        // Read after the sync and the close, by which time errors from earlier requests on this
        // connection have arrived.
        if (hostErrors) return 3;
        return result;
    }

private:
    // The arguments are both input and output: they keep their values unless the plug-in returns a
    // rectangle with a positive width and height. The rectangle belongs to the plug-in and is not
    // freed here.
    void windowSize(int& width, int& height) {
        ERect* r = nullptr;
        if (plugin.dispatch(effEditGetRect, 0, 0, &r) && r && r->right > r->left && r->bottom > r->top) {
            width = r->right - r->left;
            height = r->bottom - r->top;
        }
    }

    // One turn of the host: the editor's idle call, the window's own events, a block of audio when
    // asked for, then a 15 ms rest. Gestures, start-up and waiting all go through it, so the
    // editor is served the same way throughout.
    void idle() {
        plugin.dispatch(effEditIdle);
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteMessage) closedByUser = true;
        }
        if (options.audio && !demo.left.empty()) processBlock();
        usleep(15000);
    }

    void processBlock() {
        std::vector<float> inL(static_cast<size_t>(block)), inR(inL.size()), outL(inL.size()), outR(inL.size());
        for (int i = 0; i < block; ++i) {
            // The position keeps counting and the remainder makes the demo loop: with 176400
            // frames, position 176400 reads frame 0 again. This needs a demo that is not empty,
            // which idle() has checked. The output is dropped; the block is only there to keep the
            // plug-in processing.
            inL[static_cast<size_t>(i)] = demo.left[position % demo.frames()];
            inR[static_cast<size_t>(i)] = demo.right[position % demo.frames()];
            ++position;
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        plugin.process(in, out, block);
    }

    // The editor's window is taken to be the first child of the host's. It is looked up for each
    // event, so a window the plug-in has replaced is found again; 0 means there is none, and
    // send() then does nothing.
    Window child() {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, window, &root, &up, &children, &count);
        const Window w = count ? children[0] : 0;
        if (children) XFree(children);
        return w;
    }

    // Hands the event straight to the editor's window, so the real pointer stays where it is and
    // its position does not matter.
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
        // The state tells which buttons were down before the event, so perform() adds a button to
        // held only after its press is sent. In "press 10 10;move 30 10" the move carries
        // Button1Mask and reads as a drag.
        e.xbutton.state = g.modifiers | held;
        long mask = PointerMotionMask;
        if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton.button = static_cast<unsigned int>(button);
            mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
        } else {
            // Motion and button events share their layout up to the state, so the fields filled in
            // above serve both; only this one differs.
            e.xmotion.is_hint = NotifyNormal;
        }
        // The event reaches clients that selected this mask on the window, and with False it is
        // not passed on to a parent.
        XSendEvent(display, target, False, mask, &e);
        XSync(display, False);
    }

    // Every key symbol that the gestures type gets a key code before the window opens, so
    // that the keyboard map the plug-in reads holds it: a symbol the layout lacks goes on
    // a key code without symbols, as remapping tools do, and is taken off again at the end.
    bool prepareKeys(const std::vector<Gesture>& gestures) {
        std::vector<KeySym> wanted;
        for (const Gesture& g : gestures) {
            if (g.verb == "type") {
                for (uint32_t cp : codePoints(g.text)) wanted.push_back(keysymOf(cp));
            } else if (g.verb == "key") {
                const KeySym sym = XStringToKeysym(g.text.c_str());
                if (sym == NoSymbol) {
                    std::fprintf(stderr, "zyl-host: no key named \"%s\"\n", g.text.c_str());
                    return false;
                }
                wanted.push_back(sym);
            }
        }
        // A script without typed keys needs no XTEST, so its absence is not an error here.
        if (wanted.empty()) return true;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
            std::fprintf(stderr, "zyl-host: the X server has no XTEST extension to type with\n");
            return false;
        }
        // pressKey() also needs codes for the modifiers it holds down.
        for (KeySym mod : {XK_Shift_L, XK_Control_L, XK_Alt_L}) wanted.push_back(mod);
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(display, &minCode, &maxCode);
        std::set<KeySym> done;
        for (KeySym sym : wanted) {
            // The set keeps a repeated symbol from taking a second spare code.
            if (!done.insert(sym).second || XKeysymToKeycode(display, sym) != 0) continue;
            int perCode = 0;
            // Read anew for each missing symbol, so that a code taken a moment ago no longer looks
            // empty.
            KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
            int spare = 0;
            // Searched from the highest code down, and a code counts as free only when all its
            // levels are empty. Real codes start at 8, so 0 can stand for none found.
            for (int code = maxCode; code >= minCode && !spare; --code) {
                bool empty = true;
                for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
                if (empty) spare = code;
            }
            XFree(map);
            if (!spare) {
                std::fprintf(stderr, "zyl-host: no free key code for a typed character\n");
                return false;
            }
            // The same symbol goes on the plain and the shifted level, so that it comes out with
            // or without Shift.
            KeySym both[2] = {sym, sym};
            XChangeKeyboardMapping(display, spare, 2, both, 1);
            XSync(display, False);
            remapped.push_back(static_cast<KeyCode>(spare));
        }
        return true;
    }

    // The mapping is server-wide and would outlast this program, so each borrowed code is emptied
    // again. Clearing the list makes a second call do nothing.
    void restoreKeys() {
        for (KeyCode code : remapped) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display, code, 2, none, 1);
        }
        remapped.clear();
    }

    // A key as a host forwards it to the editor; prints the editor's answer.
    void editKey(const std::string& name, int character, int virtualKey, unsigned int modifiers) {
        // X and the plug-in interface number their modifiers differently, so each bit is
        // translated on its own.
        int bits = 0;
        if (modifiers & ShiftMask) bits |= MODIFIER_SHIFT;
        if (modifiers & Mod1Mask) bits |= MODIFIER_ALTERNATE;
        if (modifiers & ControlMask) bits |= MODIFIER_CONTROL;
        const float mods = static_cast<float>(bits);  // the dispatcher's opt carries them
        // Only the answer to key down is printed; the key up always follows, whether or not the
        // editor took the key.
        const VstIntPtr down = plugin.dispatch(effEditKeyDown, character, virtualKey, nullptr, mods);
        plugin.dispatch(effEditKeyUp, character, virtualKey, nullptr, mods);
        std::printf("editkey %s: %d\n", name.c_str(), down ? 1 : 0);
        std::fflush(stdout);
    }

    void editKeyNamed(const Gesture& g) {
        // A named key goes as its virtual code with character 0, except space, which carries both.
        // A one-byte name outside the table, such as "a", goes as character 97 with virtual code
        // 0.
        for (const VirtualKeyName& k : kVirtualKeys)
            if (g.text == k.name) return editKey(g.text, k.code == VKEY_SPACE ? ' ' : 0, k.code, g.modifiers);
        const int c = g.text.size() == 1 ? static_cast<unsigned char>(g.text[0]) : 0;
        editKey(g.text, c, 0, g.modifiers);
    }

    // Button 1 gives Button1Mask and button 3 Button3Mask, two bits higher. X has no state bit for
    // buttons 6 and 7, so they give 0 and leave held unchanged.
    static unsigned int buttonMask(int button) {
        return button >= 1 && button <= 5 ? static_cast<unsigned int>(Button1Mask << (button - 1)) : 0;
    }

    // Plays one gesture and ends with an idle turn, so the editor can react before the next one;
    // typed text gets a turn after each character.
    void perform(const Gesture& g) {
        if (g.verb == "idle") {
            for (int i = 0; i < g.count; ++i) idle();
            return;
        }
        if (g.verb == "type") {
            for (uint32_t cp : codePoints(g.text)) {
                pressKey(display, keysymOf(cp), 0);
                idle();
            }
            return;
        }
        if (g.verb == "key") {
            pressKey(display, XStringToKeysym(g.text.c_str()), g.modifiers);
        } else if (g.verb == "editkey") {
            editKeyNamed(g);
        } else if (g.verb == "edittype") {
            // The cast keeps a byte above 127 from turning into a negative character code.
            for (char c : g.text) editKey(std::string(1, c), static_cast<unsigned char>(c), c == ' ' ? VKEY_SPACE : 0, 0);
        } else if (g.verb == "move") {
            send(MotionNotify, g, 0);
        } else if (g.verb == "press" || g.verb == "click" || g.verb == "wheel" || g.verb == "double") {
            for (int n = 0; n < (g.verb == "double" ? 2 : 1); ++n) {
                // From the starting clock of 1000, a click is sent at 2000 and a double click
                // after it at 3000 and 3150, so the editor can tell the two apart by the event
                // times.
                clock += n ? 150 : 1000;  // presses a second apart unless a double click
                send(ButtonPress, g, g.button);
                held |= buttonMask(g.button);
                // A plain press stays in held until a release gesture, which is what makes the
                // moves between them a drag.
                if (g.verb != "press") {
                    held &= ~buttonMask(g.button);
                    send(ButtonRelease, g, g.button);
                }
            }
        } else if (g.verb == "release") {
            held &= ~buttonMask(g.button);
            send(ButtonRelease, g, g.button);
        }
        idle();
    }

    bool screenshot(int width, int height) {
        XSync(display, False);
        // Reading a window's pixels includes its visible children, which is how the editor gets
        // into the host window's picture.
        return writeWindowPng(display, window, width, height, options.screenshot);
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
    // Made-up event time in milliseconds, moved on by perform() and unrelated to the server's own
    // clock.
    unsigned long clock = 1000;
    unsigned int held = 0;
    std::vector<KeyCode> remapped;
};

}  // namespace

// Returns 0 on success, 1 when there is no display, the editor does not open or the screenshot
// fails, 2 when a script cannot be read or its keys cannot be prepared, and 3 when an X error
// reached the host.
int runEditor(PluginInstance& plugin, const EditorOptions& options, double sampleRate, int blockSize) {
    Session session(plugin, options, sampleRate, blockSize);
    return session.run();
}

}  // namespace zylhost
